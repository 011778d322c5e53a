#include "game/core/GameDataJson.h"

#include "game/core/GameDataFields.h"

namespace Vendrisk {

namespace {

// One field's JSON value: booleans and numbers as themselves (a float as its double value), the
// language as its integer, the miner list as an array of miner objects.
struct FieldJson {
  nlohmann::json operator()(const bool& v) const { return v; }
  nlohmann::json operator()(const int32_t& v) const { return v; }
  nlohmann::json operator()(const float& v) const { return static_cast<double>(v); }
  nlohmann::json operator()(const double& v) const { return v; }
  nlohmann::json operator()(const GameData::Language& v) const { return static_cast<int32_t>(v); }
  nlohmann::json operator()(const Engine::List<GameData::Miner>& miners) const {
    nlohmann::json list = nlohmann::json::array();
    for (const GameData::Miner& m : miners) list.push_back(MinerToJson(m));
    return list;
  }
};

}  // namespace

nlohmann::json MinerToJson(const GameData::Miner& m) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& f : MinerFields) j[std::string(f.Name)] = f.Visit(m, FieldJson{});
  return j;
}

nlohmann::json GameDataToJson(const GameData& g) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& f : GameDataFields) j[std::string(f.Name)] = f.Visit(g, FieldJson{});
  j["MinersListVersion"] = g.Miners.Version();
  j["MinersCapacity"] = g.Miners.Capacity();
  return j;
}

}  // namespace Vendrisk
