#pragma once

/// A gate's operation; the values are stored in this order.
enum class ItemEnum { Add = 0, Subtraction = 1, Multiplication = 2, Division = 3 };

/// The change a gate makes to a count of `n` bricks: the new count minus `n`.
/// 64-bit arithmetic: a huge count times a multiplier is kept within int
/// range (saturated) instead of overflowing, and dividing by 0 changes nothing.
int GateChange(ItemEnum itemEnum, int n, int valve);
