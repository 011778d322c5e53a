#include "content/GameScene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <iterator>

#include "content/art/PixelArt.h"
#include "content/sound/Synth.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "game/core/Constants.h"
#include "game/core/DataController.h"
#include "game/core/GameController.h"
#include "game/mine/MinerController.h"
#include "game/mine/MinersGenerator.h"
#include "game/mine/TapVeins.h"
#include "game/scenery/CloudController.h"
#include "game/scenery/CloudsGenerator.h"
#include "game/scenery/Rotate.h"
#include "game/services/AdMobController.h"
#include "game/services/PlayServicesController.h"
#include "game/stats/Statistics.h"
#include "game/upgrades/BulkBuy.h"
#include "game/ui/LocalisedTexts.h"
#include "game/ui/SaveTransferController.h"
#include "game/ui/UIController.h"
#include "game/ui/WidgetField.h"
#include "game/ui/WindowSwitches.h"

namespace Content {

using Engine::Button;
using Engine::Color;
using Engine::GameObject;
using Engine::ImageWidget;
using Engine::Scene;
using Engine::Text;
using Engine::TextAnchor;
using Engine::Vec3;

const Engine::Sprite* Assets::Sprite(const std::string& name) const {
  const auto it = sprites.find(name);
  assert(it != sprites.end() && "sprite missing from the content");
  return it == sprites.end() ? nullptr : &it->second;
}

std::shared_ptr<const Engine::AudioClip> Assets::Sound(const std::string& name) const {
  const auto it = sounds.find(name);
  assert(it != sounds.end() && "sound missing from the content");
  return it == sounds.end() ? nullptr : it->second;
}

Assets Assets::Make(std::map<std::string, Engine::AudioClip> (*sounds)()) {
  Assets a;
  a.sprites = MakeSprites();
  for (auto& [name, clip] : (sounds != nullptr ? sounds : MakeSounds)()) a.sounds[name] = std::make_shared<Engine::AudioClip>(std::move(clip));
  return a;
}

namespace {

// Collision layers: the mine's solid world, miners, clouds and cloud destroyers.
constexpr uint16_t LayerWorld = 0x0001;
constexpr uint16_t LayerMiner = 0x0002;
constexpr uint16_t LayerCloud = 0x0004;
constexpr uint16_t LayerCloudDestroyer = 0x0008;

// What a thumb and an eye need on a phone showing the screen's 720 pixels across in 360: the
// least size a control takes presses over (16 pixels kept clear between two) and the least
// size a text is drawn at.
constexpr float LeastControlSize = 96;
constexpr int LeastTextSize = 24;

// Palette of the screen.
constexpr Color Cream{0.98f, 0.94f, 0.82f, 1};
constexpr Color Gold{1.0f, 0.84f, 0.30f, 1};

/// Builds the widgets of the screen in absolute screen coordinates (bottom-left origin).
class UiBuilder {
 public:
  UiBuilder(Scene& s, const Assets& a) : scene(s), assets(a) {}

  const Engine::Sprite* SpriteOf(const std::string& name) const { return assets.Sprite(name); }

  GameObject& Node(GameObject& parent, std::string_view name, float x, float y, float w, float h) {
    GameObject& o = scene.CreateObject(std::string(name), &parent);
    o.SetPosition({x, y, 0});
    o.SetSize({w, h});
    return o;
  }

  Text& Label(GameObject& parent, std::string_view name, float x, float y, float w, float h, const std::string& text,
              int size, TextAnchor anchor = TextAnchor::MiddleLeft, Color color = Cream, bool pixel = false) {
    GameObject& o = Node(parent, name, x, y, w, h);
    Text& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.resizeTextMaxSize = size;
    // Best fit never goes below what a phone's reader can read; a longer text wraps instead.
    t.resizeTextMinSize = std::min(size, LeastTextSize);
    t.resizeTextForBestFit = true;
    t.alignment = anchor;
    t.color = color;
    t.font = pixel ? &assets.pixelFont : &assets.captionFont;
    t.outline = true;
    return t;
  }

  ImageWidget& Picture(GameObject& parent, std::string_view name, float x, float y, float w, float h, const std::string& sprite,
                       bool preserveAspect = true) {
    GameObject& o = Node(parent, name, x, y, w, h);
    ImageWidget& i = o.AddComponent<ImageWidget>();
    i.sprite = sprite.empty() ? nullptr : assets.Sprite(sprite);
    i.preserveAspect = preserveAspect;
    return i;
  }

  Button& MakeButton(GameObject& parent, std::string_view name, float x, float y, float w, float h, const std::string& sprite,
                     std::function<void()> onClick) {
    ImageWidget& face = Picture(parent, name, x, y, w, h, sprite, false);
    Button& b = face.Object().AddComponent<Button>();
    b.onClick = std::move(onClick);
    return b;
  }

  /// A square icon button: a frame with an icon on it.
  Button& IconButton(GameObject& parent, std::string_view name, float x, float y, float size, const std::string& icon,
                     std::function<void()> onClick) {
    Button& b = MakeButton(parent, name, x, y, size, size, "ui_bar", std::move(onClick));
    Picture(b.Object(), std::string(name) + "Icon", x, y, size * 0.7f, size * 0.7f, icon);
    return b;
  }
  /// A panel's close control: a cross in a frame at the panel's top-right corner.
  Button& CloseButton(GameObject& parent, std::string_view name, float y, std::function<void()> onClick) {
    return IconButton(parent, name, 628, y, LeastControlSize, "icon_close", std::move(onClick));
  }

 private:
  Scene& scene;
  const Assets& assets;
};

GameObject& WorldSprite(Scene& scene, const std::string& name, Vec3 position, const Engine::Sprite* sprite, int order,
                        GameObject* parent = nullptr) {
  GameObject& o = scene.CreateObject(name, parent);
  o.SetPosition(position);
  auto& r = o.AddComponent<Engine::SpriteRenderer>();
  r.sprite = sprite;
  r.sortingOrder = order;
  return o;
}

Engine::Collider2D& Solid(GameObject& o, Engine::Vec2 size, uint16_t category, uint16_t mask) {
  auto& c = o.AddComponent<Engine::Collider2D>();
  c.size = size;
  c.categoryBits = category;
  c.maskBits = mask;
  return c;
}

Engine::AudioSource& Sound(Scene& scene, GameObject& parent, const std::string& name, std::shared_ptr<const Engine::AudioClip> clip) {
  GameObject& o = scene.CreateObject(name, &parent);
  auto& s = o.AddComponent<Engine::AudioSource>();
  s.clip = std::move(clip);
  return s;
}

using UI = Vendrisk::UIController;
using Vendrisk::WidgetObject;

/// A gold-upgrade row: title, level caption and value, price caption (inside its price group
/// where the row has one) and value, gold-gem icon, buy button, and what a press buys.
struct GoldRow {
  const char* frame;
  Text* UI::*title;
  Text* UI::*levelCaption;
  Text* UI::*level;
  Text* UI::*priceGroup;  // the caption hidden with the price, or nullptr: the price always shows
  Text* UI::*priceCaption;
  Text* UI::*price;
  ImageWidget* UI::*gem;  // the icon hidden with the price, or nullptr
  const char* gemName;    // the icon's name where no field points at it
  Button* UI::*button;
  Vendrisk::BulkBuy::Row buy;
};

/// The five rows, top to bottom.
constexpr GoldRow GoldRows[] = {
    {"RowTouch", &UI::TextTitleTouch, &UI::TextTitleLevelTouch, &UI::TextLevelTouch, nullptr, &UI::TextTitlePriceTouch,
     &UI::TextPriceTouch, nullptr, "ImageGoldGemTouch", &UI::ButtonImproveTouch, Vendrisk::BulkBuy::Row::Touch},
    {"RowMiners", &UI::TextTitleContratation, &UI::TextTitleNumberMiners, &UI::TextNumberMiners, &UI::TextTitlePriceContratationMiner,
     &UI::TextTitlePriceContratationMinerUI, &UI::TextPriceContratationMiner, &UI::ImageGoldGemContratationMiner, nullptr,
     &UI::ButtonContratationMiner, Vendrisk::BulkBuy::Row::Hire},
    {"RowSpeed", &UI::TextTitleSpeed, &UI::TextTitleLevelSpeed, &UI::TextLevelSpeed, &UI::TextTitlePriceLevelSpeed,
     &UI::TextTitlePriceLevelSpeedUI, &UI::TextPriceLevelSpeed, &UI::ImageGoldGemWalkMiner, nullptr, &UI::ButtonMinerSpeed,
     Vendrisk::BulkBuy::Row::SpeedWalk},
    {"RowGoldGain", &UI::TextTitleGoldGain, &UI::TextTitleLevelGoldGain, &UI::TextLevelGoldGain, nullptr, &UI::TextTitlePriceLevelGoldGain,
     &UI::TextPriceLevelGoldGain, nullptr, "ImageGoldGemGoldGain", &UI::ButtonMinerGoldChain, Vendrisk::BulkBuy::Row::GoldGain},
    {"RowMiningSpeed", &UI::TextTitleMiningSpeed, &UI::TextTitleLevelMiningSpeed, &UI::TextLevelMiningSpeed,
     &UI::TextTitlePriceLevelMiningSpeed, &UI::TextTitlePriceLevelMiningSpeedUI, &UI::TextPriceLevelMiningSpeed,
     &UI::ImageGoldGemMiningMiner, nullptr, &UI::ButtonMiningSpeed, Vendrisk::BulkBuy::Row::SpeedMining},
};

/// A box of the red-gem panel: title, level caption and value, effect caption and value, the buy
/// button with its caption, price caption and value; its frame and price icon are named after
/// `names`.
struct RedGemBox {
  const char* names;
  float dy;  // the box's centre over the panels' centre
  Text* UI::*title;
  Text* UI::*levelCaption;
  Text* UI::*level;
  Text* UI::*effectCaption;
  Text* UI::*effect;
  Button* UI::*buy;
  Text* UI::*buyCaption;
  Text* UI::*priceCaption;
  Text* UI::*price;
  void (UI::*improve)();
};

/// The three boxes, top to bottom.
constexpr RedGemBox RedGemBoxes[] = {
    {"TouchProduction", 216, &UI::TextTitleTouchProduction, &UI::TextTitleTouchProductionLevel, &UI::TextTouchProductionLevel,
     &UI::TextTitleTouchProductionUI, &UI::TextTouchProduction, &UI::ButtonIncreaseTouchProduction, &UI::TextTitleIncreaseTouchProduction,
     &UI::TextTitleIncreaseTouchProductionPrice, &UI::TextIncreaseTouchProductionPrice, &UI::ImproveTouchProduction},
    {"MinerProduction", -56, &UI::TextTitleMinerProduction, &UI::TextTitleMinerProductionLevel, &UI::TextMinerProductionLevel,
     &UI::TextTitleMinerContratationProduction, &UI::TextMinerContratationProduction, &UI::ButtonIncreaseMinerProduction,
     &UI::TextTitleIncreaseMinerProduction, &UI::TextTitleIncreaseMinerProductionPrice, &UI::TextIncreaseMinerProductionPrice,
     &UI::ImproveMinerProduction},
    {"MaxMinerContratation", -328, &UI::TextTitleMaxMinerContratation, &UI::TextTitleMaxMinerContratationLevel,
     &UI::TextMaxMinerContratationLevel, &UI::TextTitleMaxMinerContratationProduction, &UI::TextMaxMinerContratationProduction,
     &UI::ButtonIncreaseMaxMinerContratation, &UI::TextTitleIncreaseMaxMinerContratation, &UI::TextTitleIncreaseMaxMinerContratationPrice,
     &UI::TextIncreaseMaxMinerContratationPrice, &UI::ImproveMaxMiners},
};

// The screen as built (1280 pixels tall; SetScreenHeight lays it out for another height): the
// top bar and the gauge hang from its top, the rows stand on its bottom, the mine fills what lies
// between.
constexpr float H = ScreenHeight;
// The panels stand in the middle of the screen, a little above it; cy is their frames' centre.
constexpr float cy = H / 2 + 40;

// Camera: 100 pixels per unit; the foot of the ground (y = -1.8) 560 pixels over the screen's
// bottom, just behind the top of the rows.
void BuildCamera(Scene& scene, SceneHandles& h) {
  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetPosition({0, -1.8f - (560 - H / 2) / 100, -10});
  auto& camera = cameraObject.AddComponent<Engine::Camera>();
  h.camera = &camera;
  camera.background = {0.36f, 0.56f, 0.86f, 1};
}

/// The game's main components, which the screen's controls call.
struct MainComponents {
  GameObject& gameObject;
  Vendrisk::GameController& game;
  Vendrisk::DataController& data;
  Vendrisk::PlayServicesController& play;
  Vendrisk::AdMobController& admob;
};

MainComponents BuildMainComponents(Scene& scene, const Settings& settings, const SceneServices& services, SceneHandles& h) {
  GameObject& gameObject = scene.CreateObject("GameController");
  gameObject.SetTag("GameController");
  auto& game = gameObject.AddComponent<Vendrisk::GameController>();
  auto& data = gameObject.AddComponent<Vendrisk::DataController>();
  GameObject& constantsObject = scene.CreateObject("Constants");
  constantsObject.SetTag("Constants");
  constantsObject.AddComponent<Vendrisk::Constants>();
  GameObject& playObject = scene.CreateObject("GooglePlay");
  playObject.SetTag("GooglePlay");
  auto& play = playObject.AddComponent<Vendrisk::PlayServicesController>();
  play.Services = services.games;
  play.Ids = settings.ids;
  GameObject& adObject = scene.CreateObject("AdMob");
  adObject.SetTag("AdMob");
  auto& admob = adObject.AddComponent<Vendrisk::AdMobController>(settings.adAppId, settings.adRewardedUnitId);
  admob.Sdk = services.advertising;
  h.gameController = &game;
  h.dataController = &data;
  h.playServices = &play;
  h.admob = &admob;
  return {gameObject, game, data, play, admob};
}

/// The mine: sky and distant rock, the ground, the vein wall, the miners' house and the spots of
/// the gain labels.
void BuildWorld(Scene& scene, const Assets& assets, SceneHandles& h) {
  // Sky backdrop and distant rock.
  GameObject& sky = WorldSprite(scene, "Sky", {0, 1.7f, 5}, assets.Sprite("sky"), -20);
  sky.GetComponent<Engine::SpriteRenderer>()->drawSize = {7.4f, 5.6f};
  h.sky = &sky;
  for (int i = 0; i < 2; ++i) WorldSprite(scene, "Mountains", {-1.6f + 3.2f * static_cast<float>(i), 0.6f, 4}, assets.Sprite("rock_bg"), -10);

  // Ground: one solid floor under the whole mine, drawn as a strip of tiles.
  GameObject& ground = scene.CreateObject("Ground");
  ground.SetPosition({0, -1.5f, 0});
  Solid(ground, {20, 1}, LayerWorld, 0xFFFF);
  // Each tile a little wider than the step between them: scaled to a window or a page, tiles
  // that only touch can leave a pixel's seam between them.
  const Engine::Sprite* groundTile = assets.Sprite("ground");
  const float tileHeight = static_cast<float>(groundTile->image->height) / groundTile->pixelsPerUnit;
  for (int i = 0; i < 6; ++i) {
    WorldSprite(scene, "GroundTile", {-3.6f + 0.8f + 1.6f * static_cast<float>(i), -1.4f, 0}, groundTile, -2)
        .GetComponent<Engine::SpriteRenderer>()
        ->drawSize = {1.62f, tileHeight};
  }

  // The vein wall on the left: tappable by name, and where walking miners stop.
  GameObject& veins = WorldSprite(scene, "Veins", {-2.9f, 0.8f, 0}, assets.Sprite("veins"), 1);
  veins.SetTag("VeinsMiner");
  Solid(veins, {1.4f, 3.6f}, LayerWorld, 0xFFFF);

  // The miners' house on the right, its delivery collider and a spinning wheel.
  WorldSprite(scene, "House", {2.55f, 0.1f, 0}, assets.Sprite("house"), -1);
  GameObject& houseDoor = scene.CreateObject("HouseDoor");
  houseDoor.SetTag("HouseMining");
  houseDoor.SetPosition({2.45f, -0.3f, 0});
  Solid(houseDoor, {1.0f, 1.4f}, LayerWorld, 0xFFFF);
  GameObject& wheel = WorldSprite(scene, "Wheel", {1.55f, -0.6f, 0}, assets.Sprite("wheel"), 0);
  wheel.AddComponent<Rotate>();

  // Label spots: 25 beside the veins and 25 by the house.
  GameObject& veinsPoints = scene.CreateObject("VeinsPointsFloating");
  veinsPoints.SetTag("VeinsPointsFloating");
  GameObject& housePoints = scene.CreateObject("HousePointsFloating");
  housePoints.SetTag("HousePointsFloating");
  for (int k = 0; k < 25; ++k) {
    const float col = static_cast<float>(k % 5);
    const float row = static_cast<float>(k / 5);
    scene.CreateObject("VeinsPoint" + std::to_string(k), &veinsPoints).SetPosition({-2.2f + 0.25f * col, 0.2f + 0.5f * row, 0});
    scene.CreateObject("HousePoint" + std::to_string(k), &housePoints).SetPosition({1.3f + 0.25f * col, 1.3f + 0.35f * row, 0});
  }
}

/// The miner template and the roster that hires copies of it.
Vendrisk::MinersGenerator& BuildMiners(Scene& scene, const Assets& assets, SceneHandles& h) {
  // The miner template: body on the floor, no miner-to-miner contacts, a cart child.
  GameObject& miner = scene.CreateTemplate("Miner");
  {
    auto& r = miner.AddComponent<Engine::SpriteRenderer>();
    r.sprite = assets.Sprite("miner_walk_0");
    r.sortingOrder = 5;
    auto& body = miner.AddComponent<Engine::Rigidbody2D>();
    body.SetFreezeRotation(true);
    auto& col = Solid(miner, {0.5f, 0.75f}, LayerMiner, LayerWorld);
    col.friction = 0;
    auto& mc = miner.AddComponent<Vendrisk::MinerController>();
    for (int i = 0; i < 4; ++i) mc.SpritesWalk.push_back(assets.Sprite("miner_walk_" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) mc.SpritesMining.push_back(assets.Sprite("miner_mine_" + std::to_string(i)));
    GameObject& cart = scene.CreateObject("Cart", &miner);
    cart.SetTag("Cart");
    cart.SetLocalPosition({-0.55f, -0.17f, 0});
    cart.SetActive(false);
    auto& cr = cart.AddComponent<Engine::SpriteRenderer>();
    cr.sprite = assets.Sprite("cart");
    cr.sortingOrder = 6;
  }
  h.minerTemplate = &miner;

  // The roster and its spawn marker by the house.
  GameObject& minersObject = scene.CreateObject("Miners");
  minersObject.SetTag("Miners");
  auto& roster = minersObject.AddComponent<Vendrisk::MinersGenerator>();
  roster.Miner = &miner;
  GameObject& origin = scene.CreateObject("OriginMiners", &minersObject);
  origin.SetTag("OriginMiners");
  origin.SetPosition({1.3f, -0.6f, 0});
  // Miners walk on the floor between the screen's edges; the floor's top is at y = -1.
  roster.PlayfieldMin = {-ScreenWidth / 200, -1.0f};
  roster.PlayfieldMax = {ScreenWidth / 200, ScreenHeight / 200};
  h.minersGenerator = &roster;
  return roster;
}

void BuildClouds(Scene& scene, const Assets& assets, SceneHandles& h) {
  // Clouds: spawn points right of the screen, a destroyer left of it.
  GameObject& cloud = scene.CreateTemplate("Cloud");
  {
    auto& r = cloud.AddComponent<Engine::SpriteRenderer>();
    r.sortingOrder = -15;
    auto& body = cloud.AddComponent<Engine::Rigidbody2D>();
    body.gravityScale = 0;
    Solid(cloud, {1.2f, 0.5f}, LayerCloud, LayerCloudDestroyer);
    auto& cc = cloud.AddComponent<Vendrisk::CloudController>();
    for (int i = 0; i < 3; ++i) cc.SpriteClouds.push_back(assets.Sprite("cloud_" + std::to_string(i)));
  }
  h.cloudTemplate = &cloud;
  GameObject& cloudsObject = scene.CreateObject("Clouds");
  auto& clouds = cloudsObject.AddComponent<Vendrisk::CloudsGenerator>();
  clouds.Cloud = &cloud;
  h.clouds = &clouds;
  const float cloudHeights[] = {1.6f, 2.1f, 2.5f};
  for (int i = 0; i < 3; ++i) {
    GameObject& p = scene.CreateObject("CloudPoint" + std::to_string(i));
    p.SetTag("CloudPoint");
    p.SetPosition({4.6f + 0.4f * static_cast<float>(i), cloudHeights[i], 0});
  }
  GameObject& destroyer = scene.CreateObject("CloudDestroyer");
  destroyer.SetTag("CloudDestroyer");
  destroyer.SetPosition({-5.5f, 2.5f, 0});
  Solid(destroyer, {1.0f, 8.0f}, LayerCloudDestroyer, LayerCloud).isTrigger = true;
}

void BuildTapVeins(Scene& scene, const Assets& assets, SceneHandles& h) {
  // Vein taps and their sounds.
  GameObject& tapObject = scene.CreateObject("TapVeins");
  auto& tap = tapObject.AddComponent<Vendrisk::TapVeins>();
  Engine::AudioSource** tapFields[] = {&tap.audioTap1,  &tap.audioTap2,  &tap.audioTap3,  &tap.audioTap4,  &tap.audioTap5,
                                       &tap.audioTap6,  &tap.audioTap7,  &tap.audioTap8,  &tap.audioTap9,  &tap.audioTap10,
                                       &tap.audioTap11, &tap.audioTap12, &tap.audioTap13, &tap.audioTap14, &tap.audioTap15,
                                       &tap.audioTap16, &tap.audioTap17, &tap.audioTap18, &tap.audioTap19, &tap.audioTap20};
  for (int i = 0; i < 20; ++i) {
    Engine::AudioSource& s = Sound(scene, tapObject, "audioTap" + std::to_string(i + 1), assets.Sound("tap"));
    s.SetVolume(0.6f);
    *tapFields[i] = &s;
  }
  h.tapVeins = &tap;
}

void BuildGameSounds(Scene& scene, const Assets& assets, const MainComponents& main) {
  GameObject& gameObject = main.gameObject;
  Vendrisk::GameController& game = main.game;
  // Music and the ascension sound.
  Engine::AudioSource& ambient = Sound(scene, gameObject, "AudioAmbient", assets.Sound("music"));
  ambient.loop = true;
  ambient.playOnAwake = true;
  game.AudioAmbient = &ambient;
  game.AudioAscend = &Sound(scene, gameObject, "AudioAscend", assets.Sound("ascend"));
}

/// The screen's canvas and the components its widgets are wired to.
struct ScreenComponents {
  GameObject& canvasObject;
  Vendrisk::UIController& u;
  Vendrisk::Statistics& stats;
  Vendrisk::SaveTransferController& transfer;
};

/// The canvas, the UI controller with its pictures and gem sounds, the statistics and the save
/// transfer; the game controller is pointed at the components it calls.
ScreenComponents BuildScreenComponents(Scene& scene, const Assets& assets, const Settings& settings, const MainComponents& main,
                                       Vendrisk::MinersGenerator& roster, SceneHandles& h) {
  Vendrisk::GameController& game = main.game;
  Vendrisk::DataController& data = main.data;
  Vendrisk::PlayServicesController& play = main.play;
  GameObject& canvasObject = scene.CreateObject(std::string(WidgetObject(&UI::CanvasMain)));
  canvasObject.SetPosition({0, 0, 0});
  canvasObject.SetSize({ScreenWidth, ScreenHeight});
  auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
  GameObject& uiObject = scene.CreateObject("UIController");
  uiObject.SetTag("UIController");
  auto& u = uiObject.AddComponent<Vendrisk::UIController>();
  h.uiController = &u;
  game.UIController = &u;
  game.DataController = &data;
  game.MinersGenerator = &roster;
  game.PlayServicesController = &play;
  u.CanvasMain = &canvas;
  u.VT323 = &assets.pixelFont;
  u.RatingLink = settings.ratingLink;
  u.SpriteGoldGem = assets.Sprite("gold_gem");
  u.FlagUnitedKingdom = assets.Sprite("flag_uk");
  u.FlagSpain = assets.Sprite("flag_es");
  u.FlagPortugal = assets.Sprite("flag_pt");
  u.FlagItaly = assets.Sprite("flag_it");
  u.FlagGermany = assets.Sprite("flag_de");
  u.FlagFrance = assets.Sprite("flag_fr");
  u.SpriteVideoAdDisabled = assets.Sprite("video_disabled");
  for (int i = 0; i < 4; ++i) u.VideoRedGem.push_back(assets.Sprite("video_" + std::to_string(i)));
  u.MusicOn = assets.Sprite("music_on");
  u.MusicOff = assets.Sprite("music_off");
  u.SoundOn = assets.Sprite("sound_on");
  u.SoundOff = assets.Sprite("sound_off");
  Engine::AudioSource** gemFields[] = {&u.AudioGem1, &u.AudioGem2, &u.AudioGem3, &u.AudioGem4, &u.AudioGem5,
                                       &u.AudioGem6, &u.AudioGem7, &u.AudioGem8, &u.AudioGem9, &u.AudioGem10};
  for (int i = 0; i < 10; ++i) *gemFields[i] = &Sound(scene, uiObject, "AudioGem" + std::to_string(i + 1), assets.Sound("gem"));

  // The statistics, updated after the screen so that their button follows it in the same frame.
  GameObject& statisticsObject = scene.CreateObject("Statistics");
  statisticsObject.SetTag("Statistics");
  auto& stats = statisticsObject.AddComponent<Vendrisk::Statistics>();
  auto& transfer = scene.CreateObject("SaveTransfer").AddComponent<Vendrisk::SaveTransferController>();
  h.saveTransfer = &transfer;
  return {canvasObject, u, stats, transfer};
}

/// The top bar and the ascension gauge, which hang from the screen's top: the widgets it puts on
/// the canvas.
std::vector<GameObject*> BuildTopBar(UiBuilder& ui, GameObject& canvasObject, Vendrisk::UIController& u, Vendrisk::Statistics& stats,
                                     Vendrisk::PlayServicesController& play) {
  const std::size_t before = canvasObject.Children().size();
  // Top bar: the balance across its top, the five buttons under it.
  ui.Picture(canvasObject, "TopBar", 360, H - 88, ScreenWidth, 176, "ui_bar", false);
  ui.Picture(canvasObject, "GoldGemIcon", 40, H - 32, 48, 48, "gold_gem");
  u.TextGoldGems = &ui.Label(canvasObject, WidgetObject(&UI::TextGoldGems), 392, H - 32, 640, 56, "0.00", 38, TextAnchor::MiddleLeft, Gold, true);
  const float barY = H - 116;
  auto barX = [](int i) { return 88 + 136 * static_cast<float>(i); };
  stats.ButtonStatistics = &ui.IconButton(canvasObject, WidgetObject(&Vendrisk::Statistics::ButtonStatistics), barX(0), barY, LeastControlSize, "icon_statistics", [&stats] { stats.ShowPanelStatistics(); });
  u.ButtonRedGems = &ui.IconButton(canvasObject, WidgetObject(&UI::ButtonRedGems), barX(1), barY, LeastControlSize, "red_gem_small", [&u] { u.ShowPanelRedGem(); });
  u.ButtonLeaderboard = &ui.IconButton(canvasObject, WidgetObject(&UI::ButtonLeaderboard), barX(2), barY, LeastControlSize, "icon_leaderboard", [&play] { play.ShowLeaderboard(); });
  u.ButtonAchievements = &ui.IconButton(canvasObject, WidgetObject(&UI::ButtonAchievements), barX(3), barY, LeastControlSize, "icon_achievements", [&play] { play.ShowAchivements(); });
  u.ButtonSettings = &ui.IconButton(canvasObject, WidgetObject(&UI::ButtonSettings), barX(4), barY, LeastControlSize, "icon_settings", [&u] { u.ShowPanelSettings(); });

  // Ascension gauge and button.
  const float gaugeY = H - 240;
  ui.Picture(canvasObject, "GaugeBack", 360, gaugeY, 704, 104, "ui_row", false).color = {1, 1, 1, 0.85f};
  ui.Picture(canvasObject, "ImageRedGemEmpty", 64, gaugeY, 88, 88, "red_gem_empty");
  u.ImageRedGem = &ui.Picture(canvasObject, WidgetObject(&UI::ImageRedGem), 64, gaugeY, 88, 88, "red_gem");
  u.ImageRedGem->fillMethod = Engine::FillMethod::Vertical;
  u.ImageRedGem->fillAmount = 0;
  u.TextPercentageRedGem = &ui.Label(canvasObject, WidgetObject(&UI::TextPercentageRedGem), 248, gaugeY, 260, 60, "0,00 %", 40, TextAnchor::MiddleLeft, Cream, true);
  u.ButtonAscend = &ui.MakeButton(canvasObject, WidgetObject(&UI::ButtonAscend), 587, gaugeY, 230, LeastControlSize, "ui_button", [&u] { u.ShowPanelAscend(); });
  ui.Picture(u.ButtonAscend->Object(), "AscendArrow", 502, gaugeY, 48, 48, "icon_ascend");
  u.TextAscend = &ui.Label(u.ButtonAscend->Object(), WidgetObject(&UI::TextAscend), 607, gaugeY, 170, 60, "ASCEND", 30, TextAnchor::MiddleCenter, {1, 0, 0, 1});
  u.TransitionToRed = true;
  return {canvasObject.Children().begin() + static_cast<std::ptrdiff_t>(before), canvasObject.Children().end()};
}

// How many one press buys: the toggle over the ground, its caption beside it.
Vendrisk::BulkBuy& BuildBulkToggle(Scene& scene, UiBuilder& ui, GameObject& canvasObject) {
  GameObject& bulkObject = scene.CreateObject("BulkBuy");
  auto& bulk = bulkObject.AddComponent<Vendrisk::BulkBuy>();
  bulk.ButtonBulk = &ui.MakeButton(canvasObject, WidgetObject(&Vendrisk::BulkBuy::ButtonBulk), 640, 640, 120, LeastControlSize, "ui_button", [&bulk] { bulk.CycleMode(); });
  bulk.TextBulkMode = &ui.Label(bulk.ButtonBulk->Object(), WidgetObject(&Vendrisk::BulkBuy::TextBulkMode), 640, 640, 104, 60, "\u00D71", 30, TextAnchor::MiddleCenter, Cream, true);
  bulk.TextBulk = &ui.Label(canvasObject, WidgetObject(&Vendrisk::BulkBuy::TextBulk), 290, 640, 548, 64, "", 24, TextAnchor::MiddleRight, Gold);
  return bulk;
}

/// The five gold-upgrade rows, a thumb's height each, whose buy buttons buy as the toggle says.
void BuildGoldRows(UiBuilder& ui, GameObject& canvasObject, Vendrisk::UIController& u, Vendrisk::BulkBuy& bulk) {
  float rowY[5];
  for (int k = 0; k < 5; ++k) rowY[k] = 520 - 112.0f * static_cast<float>(k);
  // The rows scroll where the screen is too short to show them all (SetScreenHeight).
  GameObject& rowsView = ui.Node(canvasObject, "UpgradeRowsView", 360, 288, ScreenWidth, 576);
  GameObject& rows = ui.Node(rowsView, "UpgradeRows", 360, 288, ScreenWidth, 576);
  rowsView.AddComponent<Engine::ScrollView>().content = &rows;
  ui.Picture(rows, "RowsBack", 360, 288, ScreenWidth, 576, "ui_panel", false);
  auto rowFrame = [&](int k, std::string_view name) { ui.Picture(rows, name, 360, rowY[k], 704, 104, "ui_row", false); };
  auto buyButton = [&](int k, std::string_view name, std::function<void()> onClick) -> Button& {
    Button& b = ui.MakeButton(rows, name, 640, rowY[k], 120, LeastControlSize, "ui_button", std::move(onClick));
    ui.Picture(b.Object(), std::string(name) + "Icon", 640, rowY[k], 44, 44, "icon_ascend");
    return b;
  };
  // Three lines a row: the title, then the level, then the price.
  auto title = [&](int k, std::string_view name) -> Text* {
    return &ui.Label(rows, name, 290, rowY[k] + 33, 540, 34, "", 26, TextAnchor::MiddleLeft, Gold);
  };
  auto caption = [&](int k, GameObject& parent, std::string_view name, float line) -> Text* {
    return &ui.Label(parent, name, 125, rowY[k] + line, 210, 34, "", 24, TextAnchor::MiddleRight);
  };
  auto value = [&](int k, std::string_view name, float line, float x, float w) -> Text* {
    return &ui.Label(rows, name, x + w / 2, rowY[k] + line, w, 38, "", 24, TextAnchor::MiddleLeft, Cream, true);
  };
  auto gemIcon = [&](int k, std::string_view name) -> ImageWidget* { return &ui.Picture(rows, name, 252, rowY[k] - 34, 26, 26, "gold_gem"); };
  constexpr float LevelLine = 0;
  constexpr float PriceLine = -34;

  for (int k = 0; k < 5; ++k) {
    const GoldRow& r = GoldRows[k];
    rowFrame(k, r.frame);
    u.*r.title = title(k, WidgetObject(r.title));
    u.*r.levelCaption = caption(k, rows, WidgetObject(r.levelCaption), LevelLine);
    u.*r.level = value(k, WidgetObject(r.level), LevelLine, 240, 330);
    GameObject* captionParent = &rows;
    if (r.priceGroup != nullptr) {
      u.*r.priceGroup = &ui.Label(rows, WidgetObject(r.priceGroup), 125, rowY[k] + PriceLine, 210, 34, "", 24);
      captionParent = &(u.*r.priceGroup)->Object();
    }
    u.*r.priceCaption = caption(k, *captionParent, WidgetObject(r.priceCaption), PriceLine);
    u.*r.price = value(k, WidgetObject(r.price), PriceLine, 272, 298);
    ImageWidget* gem = gemIcon(k, r.gem != nullptr ? WidgetObject(r.gem) : r.gemName);
    if (r.gem != nullptr) u.*r.gem = gem;
    const auto buy = r.buy;
    u.*r.button = &buyButton(k, WidgetObject(r.button), [&bulk, buy] { bulk.Buy(buy); });
  }
}

// A panel is a shade over the whole screen (it also takes the clicks meant for what lies under
// it) with its frame and contents as children.
ImageWidget& Panel(UiBuilder& ui, GameObject& canvasObject, std::string_view name) {
  ImageWidget& shade = ui.Picture(canvasObject, name, 360, H / 2, ScreenWidth, H, "", false);
  shade.color = {0, 0, 0, 0.5f};
  return shade;
}

void BuildSettingsPanel(UiBuilder& ui, GameObject& canvasObject, Vendrisk::UIController& u, Vendrisk::GameController& game,
                        Vendrisk::SaveTransferController& transfer) {
  // Settings panel: music and sound side by side, mute in background, the language, the save's
  // export and import with the outcome of the last one, then where there is a keyboard the
  // fullscreen switch and the keys, and the version at the foot.
  ImageWidget& settingsPanel = Panel(ui, canvasObject, WidgetObject(&UI::PanelSettings));
  u.PanelSettings = &settingsPanel;
  GameObject& sp = settingsPanel.Object();
  // The frame reaches low: the outcome of an export names a file and its folder, up to four
  // lines, and the window's switches and the keys come under it.
  ui.Picture(sp, "SettingsFrame", 360, cy - 118, 660, 936, "ui_row", false);
  ui.Picture(sp, "SettingsIcon", 360, cy + 290, 64, 64, "icon_settings");
  u.TextMusic = &ui.Label(sp, WidgetObject(&UI::TextMusic), 150, cy + 170, 170, 60, "Music", 32);
  {
    Button& b = ui.MakeButton(sp, "MusicSwitch", 300, cy + 170, 112, LeastControlSize, "ui_bar", [&game] { game.SwitchMusic(); });
    u.ImageMusic = &ui.Picture(b.Object(), WidgetObject(&UI::ImageMusic), 300, cy + 170, 56, 56, "music_on");
  }
  u.TextSound = &ui.Label(sp, WidgetObject(&UI::TextSound), 470, cy + 170, 170, 60, "Sound", 32);
  {
    Button& b = ui.MakeButton(sp, "SoundSwitch", 630, cy + 170, 112, LeastControlSize, "ui_bar", [&game] { game.SwitchSound(); });
    u.ImageSound = &ui.Picture(b.Object(), WidgetObject(&UI::ImageSound), 630, cy + 170, 56, 56, "sound_on");
  }
  using Switches = Vendrisk::WindowSwitches;
  auto& switches = ui.Node(canvasObject, "WindowSwitches", 0, 0, 0, 0).AddComponent<Switches>();
  switches.SwitchOn = ui.SpriteOf("switch_on");
  switches.SwitchOff = ui.SpriteOf("switch_off");
  switches.TextMuteInBackground =
      &ui.Label(sp, WidgetObject(&Switches::TextMuteInBackground), 255, cy + 58, 380, LeastControlSize, "Mute in background", 32);
  {
    Button& b = ui.MakeButton(sp, "MuteInBackgroundSwitch", 530, cy + 58, 112, LeastControlSize, "ui_bar",
                              [&switches] { switches.SwitchMuteInBackground(); });
    switches.ImageMuteInBackground = &ui.Picture(b.Object(), WidgetObject(&Switches::ImageMuteInBackground), 530, cy + 58, 56, 56, "switch_on");
  }
  u.TextLanguage = &ui.Label(sp, WidgetObject(&UI::TextLanguage), 215, cy - 54, 300, 60, "Language", 32);
  {
    Button& b = ui.MakeButton(sp, "LanguageButton", 530, cy - 54, 112, LeastControlSize, "ui_bar", [&u] { u.ChangeLanguage(); });
    u.ImageFlagLanguage = &ui.Picture(b.Object(), WidgetObject(&UI::ImageFlagLanguage), 530, cy - 54, 64, 44, "flag_uk");
  }
  // Export and import of the save, and the outcome of the last one.
  {
    Button& e = ui.MakeButton(sp, "ButtonExport", 215, cy - 166, 250, LeastControlSize, "ui_button", [&transfer] { transfer.ExportSave(); });
    transfer.TextExport = &ui.Label(e.Object(), WidgetObject(&Vendrisk::SaveTransferController::TextExport), 215, cy - 166, 220, 56, "EXPORT", 26, TextAnchor::MiddleCenter);
    Button& i = ui.MakeButton(sp, "ButtonImport", 505, cy - 166, 250, LeastControlSize, "ui_button", [&transfer] { transfer.AskImportSave(); });
    transfer.TextImport = &ui.Label(i.Object(), WidgetObject(&Vendrisk::SaveTransferController::TextImport), 505, cy - 166, 220, 56, "IMPORT", 26, TextAnchor::MiddleCenter);
  }
  transfer.TextSaveTransfer = &ui.Label(sp, WidgetObject(&Vendrisk::SaveTransferController::TextSaveTransfer), 360, cy - 280, 600, 124, "", 24, TextAnchor::MiddleCenter, Gold);
  switches.TextFullscreen = &ui.Label(sp, WidgetObject(&Switches::TextFullscreen), 215, cy - 406, 300, 60, "Fullscreen", 32);
  {
    Button& b = ui.MakeButton(sp, WidgetObject(&Switches::FullscreenSwitch), 530, cy - 406, 112, LeastControlSize, "ui_bar",
                              [&switches] { switches.SwitchFullscreen(); });
    switches.FullscreenSwitch = &b;
    switches.ImageFullscreen = &ui.Picture(b.Object(), WidgetObject(&Switches::ImageFullscreen), 530, cy - 406, 56, 56, "switch_off");
  }
  switches.TextKeys = &ui.Label(sp, WidgetObject(&Switches::TextKeys), 360, cy - 500, 600, 60, "", 24, TextAnchor::MiddleCenter);
  u.TextVersion = &ui.Label(sp, WidgetObject(&UI::TextVersion), 360, cy - 556, 400, 36, "", 24, TextAnchor::MiddleCenter, {0.85f, 0.8f, 0.7f, 1}, true);
  ui.CloseButton(sp, "CloseSettings", cy + 290, [&u] { u.HiddenPanels(); });
}

void BuildAscendPanel(UiBuilder& ui, GameObject& canvasObject, Vendrisk::UIController& u, Vendrisk::GameController& game,
                      Vendrisk::AdMobController& admob) {
  // Ascension panel.
  ImageWidget& ascendPanel = Panel(ui, canvasObject, WidgetObject(&UI::PanelAscend));
  u.PanelAscend = &ascendPanel;
  GameObject& ap = ascendPanel.Object();
  ui.Picture(ap, "AscendFrame", 360, cy, 660, 760, "ui_row", false);
  u.TextTitleAscend = &ui.Label(ap, WidgetObject(&UI::TextTitleAscend), 330, cy + 320, 440, 70, "ASCEND", 44, TextAnchor::MiddleCenter, Gold);
  u.TextInfoRedGem = &ui.Label(ap, WidgetObject(&UI::TextInfoRedGem), 360, cy + 180, 600, 190, "", 24, TextAnchor::MiddleCenter);
  u.TextWinOneRedGem = &ui.Label(ap, WidgetObject(&UI::TextWinOneRedGem), 360, cy + 60, 600, 50, "", 26, TextAnchor::MiddleCenter);
  {
    Button& b = ui.MakeButton(ap, "AscendOneRedGem", 360, cy - 16, 300, LeastControlSize, "ui_button", [&game] { game.AscendGame(1); });
    ui.Picture(b.Object(), "AscendOneRedGemIcon", 250, cy - 16, 50, 50, "red_gem_small");
    u.TextAscendUI = &ui.Label(b.Object(), WidgetObject(&UI::TextAscendUI), 385, cy - 16, 200, 60, "ASCEND", 30, TextAnchor::MiddleCenter);
  }
  u.TextWinTwoRedGem = &ui.Label(ap, WidgetObject(&UI::TextWinTwoRedGem), 360, cy - 122, 600, 90, "", 24, TextAnchor::MiddleCenter);
  u.ButtonVideoAscend = &ui.MakeButton(ap, WidgetObject(&UI::ButtonVideoAscend), 360, cy - 262, 180, 120, "video_disabled", [&admob] { admob.ShowVideoAd(); });
  u.ButtonVideoAscend->Object().GetComponent<ImageWidget>()->preserveAspect = true;
  ui.CloseButton(ap, "CloseAscend", cy + 320, [&u] { u.HiddenPanels(); });
}

void BuildRedGemsPanel(UiBuilder& ui, GameObject& canvasObject, Vendrisk::UIController& u) {
  // Red-gem panel: the gems to spend, then three boxes of an upgrade each, all inside the frame.
  ImageWidget& redPanel = Panel(ui, canvasObject, WidgetObject(&UI::PanelRedGems));
  u.PanelRedGems = &redPanel;
  GameObject& rp = redPanel.Object();
  // 944 tall, so that it fits the shortest screen (960).
  ui.Picture(rp, "RedGemsFrame", 360, cy, 660, 944, "ui_row", false);
  u.TextTitleRedGemAvailable = &ui.Label(rp, WidgetObject(&UI::TextTitleRedGemAvailable), 220, cy + 408, 360, 60, "", 26, TextAnchor::MiddleRight, Gold);
  ui.Picture(rp, "RedGemAvailableIcon", 420, cy + 408, 34, 34, "red_gem_small");
  u.TextRedGemAvailable = &ui.Label(rp, WidgetObject(&UI::TextRedGemAvailable), 506, cy + 408, 132, 50, "0", 34, TextAnchor::MiddleLeft, Cream, true);
  for (const RedGemBox& r : RedGemBoxes) {
    const float y = cy + r.dy;
    const std::string names = r.names;
    ui.Picture(rp, names + "Back", 360, y, 620, 264, "ui_row", false);
    u.*r.title = &ui.Label(rp, WidgetObject(r.title), 360, y + 90, 580, 64, "", 24, TextAnchor::MiddleCenter, Gold);
    u.*r.levelCaption = &ui.Label(rp, WidgetObject(r.levelCaption), 155, y + 28, 230, 36, "", 24, TextAnchor::MiddleRight);
    u.*r.level = &ui.Label(rp, WidgetObject(r.level), 340, y + 28, 120, 40, "0", 30, TextAnchor::MiddleLeft, Cream, true);
    u.*r.effectCaption = &ui.Label(rp, WidgetObject(r.effectCaption), 155, y - 28, 230, 64, "", 24, TextAnchor::MiddleRight);
    u.*r.effect = &ui.Label(rp, WidgetObject(r.effect), 340, y - 28, 120, 40, "", 30, TextAnchor::MiddleLeft, Cream, true);
    const auto improve = r.improve;
    Button& buy = ui.MakeButton(rp, WidgetObject(r.buy), 540, y, 200, LeastControlSize, "ui_button", [&u, improve] { (u.*improve)(); });
    u.*r.buy = &buy;
    u.*r.buyCaption = &ui.Label(buy.Object(), WidgetObject(r.buyCaption), 540, y, 184, 84, "", 24, TextAnchor::MiddleCenter);
    u.*r.priceCaption = &ui.Label(rp, WidgetObject(r.priceCaption), 430, y - 100, 200, 40, "", 24, TextAnchor::MiddleRight);
    u.*r.price = &ui.Label(rp, WidgetObject(r.price), 570, y - 100, 70, 40, "1", 30, TextAnchor::MiddleLeft, Cream, true);
    ui.Picture(rp, names + "PriceIcon", 625, y - 100, 30, 30, "red_gem_small");
  }
  ui.CloseButton(rp, "CloseRedGems", cy + 408, [&u] { u.HiddenPanels(); });
}

void BuildStatisticsPanel(UiBuilder& ui, GameObject& canvasObject, Vendrisk::Statistics& stats) {
  // Statistics panel: a caption and a value per row.
  ImageWidget& statisticsPanel = Panel(ui, canvasObject, WidgetObject(&Vendrisk::Statistics::PanelStatistics));
  stats.PanelStatistics = &statisticsPanel;
  GameObject& stp = statisticsPanel.Object();
  // 932 tall, so that it fits the shortest screen (960): rows 60 apart.
  ui.Picture(stp, "StatisticsFrame", 360, cy - 6, 680, 932, "ui_row", false);
  ui.Picture(stp, "StatisticsIcon", 80, cy + 395, 56, 56, "icon_statistics");
  stats.TextTitleStatistics = &ui.Label(stp, WidgetObject(&Vendrisk::Statistics::TextTitleStatistics), 330, cy + 395, 420, 60, "STATISTICS", 40, TextAnchor::MiddleCenter, Gold);
  for (std::size_t i = 0; i < Vendrisk::StatisticsRowCount; ++i) {
    const float y = cy + 310 - 60.0f * static_cast<float>(i);
    const std::string n = std::to_string(i + 1);
    stats.RowCaptions[i] = &ui.Label(stp, "TextStatisticsCaption" + n, 210, y, 340, 60, "", 24);
    stats.RowValues[i] = &ui.Label(stp, "TextStatisticsValue" + n, 530, y, 300, 44, "", 30, TextAnchor::MiddleRight, Cream, true);
  }
  stats.TextSaves = &ui.Label(stp, WidgetObject(&Vendrisk::Statistics::TextSaves), 360, cy - 418, 620, 76, "", 24, TextAnchor::MiddleCenter, Cream);
  ui.CloseButton(stp, "CloseStatistics", cy + 395, [&stats] { stats.HiddenPanelStatistics(); });
}

void BuildScorePanel(UiBuilder& ui, GameObject& canvasObject, Vendrisk::UIController& u) {
  // Rating invitation.
  ImageWidget& scorePanel = Panel(ui, canvasObject, WidgetObject(&UI::PanelScore));
  u.PanelScore = &scorePanel;
  GameObject& sc = scorePanel.Object();
  ui.Picture(sc, "ScoreFrame", 360, cy, 660, 560, "ui_row", false);
  ui.Picture(sc, "ScoreIcon", 360, cy + 200, 72, 72, "icon_achievements");
  u.TextGooglePlay = &ui.Label(sc, WidgetObject(&UI::TextGooglePlay), 360, cy + 20, 600, 240, "", 26, TextAnchor::MiddleCenter);
  {
    Button& b = ui.MakeButton(sc, "RatingButton", 360, cy - 180, 300, LeastControlSize, "ui_button", [&u] { u.OpenGooglePlay(); });
    u.TextButtonGooglePlay = &ui.Label(b.Object(), WidgetObject(&UI::TextButtonGooglePlay), 360, cy - 180, 260, 70, "SCORE", 32, TextAnchor::MiddleCenter);
  }
  ui.CloseButton(sc, "CloseRating", cy + 220, [&u] { u.CloseScorePanel(); });
}

void BuildImportPanel(UiBuilder& ui, GameObject& canvasObject, Vendrisk::SaveTransferController& transfer) {
  // The import's confirmation, over everything else.
  ImageWidget& importPanel = Panel(ui, canvasObject, WidgetObject(&Vendrisk::SaveTransferController::PanelImport));
  transfer.PanelImport = &importPanel;
  GameObject& ip = importPanel.Object();
  ui.Picture(ip, "ImportFrame", 360, cy, 620, 400, "ui_row", false);
  transfer.TextImportQuestion = &ui.Label(ip, WidgetObject(&Vendrisk::SaveTransferController::TextImportQuestion), 360, cy + 90, 540, 140, "", 30, TextAnchor::MiddleCenter);
  {
    Button& yes = ui.MakeButton(ip, "ButtonImportYes", 230, cy - 80, 220, LeastControlSize, "ui_button", [&transfer] { transfer.ConfirmImportSave(); });
    transfer.TextImportYes = &ui.Label(yes.Object(), WidgetObject(&Vendrisk::SaveTransferController::TextImportYes), 230, cy - 80, 190, 60, "YES", 30, TextAnchor::MiddleCenter);
    Button& no = ui.MakeButton(ip, "ButtonImportNo", 490, cy - 80, 220, LeastControlSize, "ui_button", [&transfer] { transfer.CancelImportSave(); });
    transfer.TextImportNo = &ui.Label(no.Object(), WidgetObject(&Vendrisk::SaveTransferController::TextImportNo), 490, cy - 80, 190, 60, "NO", 30, TextAnchor::MiddleCenter);
  }
}

/// The panels, each drawn over those built before it.
void BuildPanels(UiBuilder& ui, const ScreenComponents& screen, const MainComponents& main) {
  BuildSettingsPanel(ui, screen.canvasObject, screen.u, main.game, screen.transfer);
  BuildAscendPanel(ui, screen.canvasObject, screen.u, main.game, main.admob);
  BuildRedGemsPanel(ui, screen.canvasObject, screen.u);
  BuildStatisticsPanel(ui, screen.canvasObject, screen.stats);
  BuildScorePanel(ui, screen.canvasObject, screen.u);
  BuildImportPanel(ui, screen.canvasObject, screen.transfer);
}

// What moves with the screen's height.
void CollectMovingWidgets(GameObject& canvasObject, std::vector<GameObject*> top, SceneHandles& h) {
  h.canvas = &canvasObject;
  h.topAnchored = std::move(top);
  for (GameObject* child : canvasObject.Children()) {
    if (child->Name().rfind("Panel", 0) == 0) {
      h.panels.push_back(child);
      // Its frame's middle from the panel's, less the 40 the panels stand above the middle.
      const GameObject* frame = child->Children().empty() ? nullptr : child->Children().front();
      h.panelFrames.emplace_back(frame != nullptr ? frame->Position().y - child->Position().y - 40 : 0, frame != nullptr ? frame->Size().y : 0);
    }
    if (auto* rows = child->GetComponent<Engine::ScrollView>()) h.rows = rows;
    if (child->Name() == "ButtonBulk" || child->Name() == "TextBulk") h.overRows.push_back(child);
  }
  assert(h.rows != nullptr && h.overRows.size() == 2 && "the rows' window or the toggle over it is missing");
}

// Every caption reads English until the game's language is applied, so a language the game
// does not know shows English rather than blank captions.
void ShowEnglishCaptions(Vendrisk::UIController& u) {
  std::map<std::string_view, std::string_view> englishByName;
  const auto* english = Vendrisk::CaptionsFor(0);
  for (std::size_t i = 0; i < Vendrisk::CaptionCount; ++i) englishByName[Vendrisk::CaptionWidgetNames[i]] = (*english)[i];
  Vendrisk::ForEachWidget(u, [&englishByName](std::string_view name, Engine::Component* widget) {
    const auto it = englishByName.find(name);
    if (it == englishByName.end() || widget == nullptr) return;
    if (auto* t = dynamic_cast<Text*>(widget)) t->text = std::string(it->second);
  });
}

// Escape presses the close control of the panel shown on top; Space taps the veins; 1 to 5 buy.
void BindKeys(Scene& scene) {
  struct EscapeClose {
    std::string_view panel;
    const char* closeControl;
  };
  const EscapeClose escapeCloses[] = {
      {WidgetObject(&UI::PanelSettings), "CloseSettings"},
      {WidgetObject(&UI::PanelAscend), "CloseAscend"},
      {WidgetObject(&UI::PanelRedGems), "CloseRedGems"},
      {WidgetObject(&UI::PanelScore), "CloseRating"},
      {WidgetObject(&Vendrisk::Statistics::PanelStatistics), "CloseStatistics"},
      {WidgetObject(&Vendrisk::SaveTransferController::PanelImport), "ButtonImportNo"},
  };
  for (const EscapeClose& e : escapeCloses) scene.Keys().CloseWithEscape(std::string(e.panel), e.closeControl);
  scene.Keys().Tap(Engine::Key::Space, "Veins");
  // Keys 1 to 5 press the rows' buy buttons, top to bottom.
  constexpr Engine::Key buyKeys[] = {Engine::Key::Digit1, Engine::Key::Digit2, Engine::Key::Digit3, Engine::Key::Digit4, Engine::Key::Digit5};
  for (int k = 0; k < 5; ++k) scene.Keys().Press(buyKeys[k], std::string(WidgetObject(GoldRows[k].button)));
}

}  // namespace

SceneHandles BuildGameScene(Scene& scene, const Assets& assets, const Settings& settings, const SceneServices& services) {
  SceneHandles h;
  BuildCamera(scene, h);
  const MainComponents main = BuildMainComponents(scene, settings, services, h);
  BuildWorld(scene, assets, h);
  Vendrisk::MinersGenerator& roster = BuildMiners(scene, assets, h);
  BuildClouds(scene, assets, h);
  BuildTapVeins(scene, assets, h);
  BuildGameSounds(scene, assets, main);

  const ScreenComponents screen = BuildScreenComponents(scene, assets, settings, main, roster, h);
  UiBuilder ui(scene, assets);
  std::vector<GameObject*> top = BuildTopBar(ui, screen.canvasObject, screen.u, screen.stats, main.play);
  Vendrisk::BulkBuy& bulk = BuildBulkToggle(scene, ui, screen.canvasObject);
  BuildGoldRows(ui, screen.canvasObject, screen.u, bulk);
  BuildPanels(ui, screen, main);
  CollectMovingWidgets(screen.canvasObject, std::move(top), h);
  ShowEnglishCaptions(screen.u);
  BindKeys(scene);
  return h;
}

float ScreenHeightFor(float width, float height) {
  if (!(width > 0) || !(height > 0)) return ScreenHeight;
  return std::clamp(std::round(ScreenWidth * height / width), LeastScreenHeight, MostScreenHeight);
}

namespace {

/// Below 1280 the mine, the rows' window and the panels' lift above the middle give up what the
/// screen lacks: the mine its first 64 pixels, then the rows five eighths of the rest (the rest
/// of them scrolls into their window), the mine three eighths; at 960 each gives up 160.
float RowsShownHeight(float height) { return 576 - std::floor(std::max(0.0f, ScreenHeight - 64 - height) * 5 / 8); }
float PanelLift(float height) { return height >= ScreenHeight - 64 ? 40 : std::floor(40 * std::max(0.0f, height - LeastScreenHeight) / (ScreenHeight - 64 - LeastScreenHeight)); }
/// How far a panel's contents go up beyond PanelLift so that its frame (its first child, this
/// far from the panel's middle and this tall at PanelLift 0) keeps 8 pixels clear of the bottom.
float FitLift(float height, float frameMiddle, float frameHeight) {
  return std::max(0.0f, 8 - (height / 2 + PanelLift(height) + frameMiddle - frameHeight / 2));
}

}  // namespace

void SetScreenHeight(SceneHandles& h, float height) {
  const float tall = std::clamp(height, LeastScreenHeight, MostScreenHeight);
  const float was = h.screenHeight;
  const float rise = tall - was;
  if (rise == 0) return;
  h.screenHeight = tall;
  auto lift = [](GameObject* o, float dy) {
    const Vec3 p = o->Position();
    o->SetPosition({p.x, p.y + dy, p.z});
  };
  for (GameObject* o : h.topAnchored) lift(o, rise);
  for (GameObject* panel : h.panels) {
    lift(panel, rise / 2);
    panel->SetSize({ScreenWidth, tall});
  }
  for (std::size_t i = 0; i < h.panels.size() && i < h.panelFrames.size(); ++i) {
    const auto [middle, frameHeight] = h.panelFrames[i];
    const float before = PanelLift(was) + FitLift(was, middle, frameHeight);
    const float now = PanelLift(tall) + FitLift(tall, middle, frameHeight);
    for (GameObject* child : h.panels[i]->Children()) lift(child, now - before);
  }
  // The rows stand on the bottom; the toggle and its caption, and the foot of the ground, on them.
  const float shown = RowsShownHeight(tall);
  const float shownBefore = RowsShownHeight(was);
  GameObject& view = h.rows->Object();
  view.SetSize({ScreenWidth, shown});
  view.SetPosition({ScreenWidth / 2, shown / 2, view.Position().z});
  h.rows->ScrollTo(h.rows->Offset());
  for (GameObject* o : h.overRows) lift(o, shown - shownBefore);
  h.canvas->SetSize({ScreenWidth, tall});
  h.camera->screenSize = {ScreenWidth, tall};
  h.camera->orthographicSize = tall / 200;  // 100 pixels per unit, whatever the height
  // The foot of the ground 16 pixels under the rows' top (560 pixels over the bottom on a screen
  // that shows them whole); the sky reaches up behind the top bar.
  GameObject& eye = h.camera->Object();
  eye.SetPosition({0, -1.8f - (shown - 16 - tall / 2) / 100, eye.Position().z});
  const float skyBottom = -1.1f;
  const float skyTop = std::max(4.5f, eye.Position().y + (tall / 2 - 150) / 100);
  h.sky->SetPosition({0, (skyBottom + skyTop) / 2, h.sky->Position().z});
  h.sky->GetComponent<Engine::SpriteRenderer>()->drawSize = {7.4f, skyTop - skyBottom};
}

}  // namespace Content
