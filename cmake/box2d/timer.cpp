// Box2D's profiling timer, compiled in place of its own: nothing reads the world's profile, and
// its clock reads (several for each island in each step) cost about a tenth of the step.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
