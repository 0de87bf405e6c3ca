#pragma once

/// A gate's operation; the values are stored in this order.
enum class ItemEnum { Add = 0, Subtraction = 1, Multiplication = 2, Division = 3 };

/// The count a gate leaves of `n` bricks. Taken in 64 bits and kept within the
/// int range (a huge count times a multiplier stops at the int maximum);
/// dividing by 0 leaves `n`.
int GateResult(ItemEnum itemEnum, int n, int valve);
/// The change a gate makes to a count of `n` bricks: GateResult − n, itself
/// kept within the int range (from −2e9 to +2e9 does not fit).
int GateChange(ItemEnum itemEnum, int n, int valve);
