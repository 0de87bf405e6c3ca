# Read by ctest before it runs the tests: no display and no sound card needed.
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{ALSOFT_DRIVERS} null)
