// The floor of a start: a program linked as deepveins is (the same libraries loaded and
// initialised by the system) that exits at once. bench_startup runs it beside the game.
#include "app/lib/GameApp.h"

int main(int argc, char**) {
  // Never taken; keeps every library of the game linked in.
  if (argc > 1000) App::GameApp app(App::AppOptions{});
  return 0;
}
