/*
 * Turns off the engine log's echo to standard error.
 */
#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"

void QuietLog() { engine::Log::SetEchoToStderr(false); }
