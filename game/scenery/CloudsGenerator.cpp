#include "game/scenery/CloudsGenerator.h"

namespace Vendrisk {

void CloudsGenerator::Start() { cloudsPoints = GetScene().FindGameObjectsWithTag("CloudPoint"); }

void CloudsGenerator::Update() { InstantiateClouds(); }

void CloudsGenerator::InstantiateClouds() {
  timeToInstantiateClouds -= GetScene().GetTime().deltaTime;
  if (timeToInstantiateClouds > 0) return;
  // Three different points are needed; with fewer there is no wave (the scene has three or more).
  const int count = static_cast<int>(cloudsPoints.size());
  if (count >= 3 && Cloud != nullptr) {
    Engine::Random& random = GetScene().GetRandom();
    const int a = random.Range(0, count);
    int b = random.Range(0, count);
    while (b == a) b = random.Range(0, count);
    int c = random.Range(0, count);
    while (c == a || c == b) c = random.Range(0, count);
    for (int index : {a, b, c}) GetScene().Instantiate(*Cloud, cloudsPoints[static_cast<std::size_t>(index)]->Position());
  }
  timeToInstantiateClouds = 5.0f;
}

}  // namespace Vendrisk
