#pragma once

/// Registers every component type a template may name: the engine's and the
/// game's own ("Entry", "Player", "Brick", "ItemScript", …).
void RegisterAllComponents();
