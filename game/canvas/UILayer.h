#pragma once

/// The layer containers of the main canvas, bottom to top; the value is the
/// container's index among the main canvas's children.
enum class UILayer : int { Down = 0, Middle = 1, MiddleTop = 2, Top = 3 };
