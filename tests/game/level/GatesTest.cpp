/*
 * Puts arithmetic gates in front of the car in a booted game world and checks what a touched gate
 * does to the brick count, its partner, the sounds and the haptics. The fixture swaps in a
 * counting haptics backend, boots the world, then takes the manager and player from it. Driving
 * tests place a linked pair, call Show on the player, set the car model's x and run frames until a
 * gate is taken. The others call gate, manager or vibration methods directly and run no frames.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/core/AudioManager.h"
#include "game/core/VibrateController.h"
#include "game/level/ItemScript.h"
#include "game/level/ObjectPool.h"
#include "game/level/SceneManger.h"
#include "game/player/Player.h"
#include "platform/haptics/Haptics.h"
#include "tests/support/game/GameWorld.h"

using testing_support::GameWorld;

namespace {

// Counts a pulse of any kind other than Selection as a vibration.
struct HapticsRecorder : platform::Haptics {
  int selections = 0, vibrations = 0;
  void Play(Kind kind) override { ++(kind == Kind::Selection ? selections : vibrations); }
};

class GatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before Boot, so pulses sent while booting would be counted too.
    platform::Haptics::SetCurrent(&haptics);
    world.Boot();
    manager = SceneManger::Instance();
    player = manager->Player;
  }
  // The current backend is a raw pointer to a fixture member, so it is cleared before that member
  // is destroyed.
  void TearDown() override { platform::Haptics::SetCurrent(nullptr); }

  // A pair straight ahead of the car: `left` at x −6, `right` at x +6.
  // `poolOrder`: the left gate is the first taken from the pool (else the second).
  std::pair<ItemScript*, ItemScript*> PlacePair(float z, ItemEnum leftKind, int leftValue, ItemEnum rightKind,
                                                int rightValue, bool poolOrder = true) {
    ItemScript* a = ObjectPool::Instance()->GetItem();
    ItemScript* b = ObjectPool::Instance()->GetItem();
    // After the swap `a` is still the left gate; what changes is which pool object plays that
    // part.
    if (!poolOrder) std::swap(a, b);
    a->GetTransform().SetPosition({-6, 0, z});
    b->GetTransform().SetPosition({6, 0, z});
    a->Show(leftKind, leftValue, false);
    b->Show(rightKind, rightValue, false);
    // The link runs both ways, so whichever gate is taken can reach its partner to disarm it.
    a->entanglement = b;
    b->entanglement = a;
    manager->itemScripts = {a, b};
    return {a, b};
  }
  // The model carries the sideways offset, while the body above it moves forward.
  engine::Transform* Model() { return player->GetTransform().Find("Car")->Child(0); }

  HapticsRecorder haptics;
  GameWorld world;
  SceneManger* manager = nullptr;
  Player* player = nullptr;
};

std::string LabelOf(ItemScript& gate) {
  return gate.GetTransform().Find("Canvas")->Child(0)->Child(0)->Object().GetComponent<engine::TextLabel>()->Text();
}

}  // namespace

TEST_F(GatesTest, LabelsTintsAndTheDivideSign) {
  struct Case {
    ItemEnum kind;
    int value;
    const char* label;
    glm::vec4 tint;
    bool sign;
  };
  const glm::vec4 good = glm::vec4(63, 213, 251, 255) / 255.0f, bad = glm::vec4(251, 97, 63, 255) / 255.0f;
  ItemScript* gate = ObjectPool::Instance()->GetItem();
  for (const Case& c :
       {Case{ItemEnum::Add, 12, "+12", good, false}, Case{ItemEnum::Subtraction, 7, "-7", bad, false},
        Case{ItemEnum::Multiplication, 3, "X3", good, false}, Case{ItemEnum::Division, 2, "  2", bad, true}}) {
    // The same gate is shown four times, so each Show must replace the label, tint and sign state
    // of the one before.
    gate->Show(c.kind, c.value, false);
    EXPECT_EQ(LabelOf(*gate), c.label);
    engine::Transform* board = gate->GetTransform().Find("Canvas")->Child(0);
    EXPECT_EQ(board->Object().GetComponent<engine::Image>()->Color(), c.tint);
    EXPECT_EQ(board->Find("C")->Object().ActiveSelf(), c.sign) << c.label;
  }
}

TEST_F(GatesTest, DrivingThroughAGateAppliesItAndDisarmsItsPartner) {
  player->AddBrick(10);
  auto [left, right] = PlacePair(60, ItemEnum::Multiplication, 3, ItemEnum::Add, 5);
  Model()->SetPosition({-6, 0, 0});
  player->Show();
  // Show puts the model back at x 0, so the offset is set again; otherwise the car would run up
  // the middle instead of into the left gate.
  Model()->SetPosition({-6, 0, 0});
  while (left->Object().ActiveSelf() && engine::Time::SinceStart() < 3.0f) world.Frame();
  // 10 x 3 = 30; had the partner counted as well, the sum would be 35.
  EXPECT_EQ(player->BrickSum, 30);
  EXPECT_FALSE(left->Object().ActiveSelf());  // taken: back in the pool
  EXPECT_TRUE(right->Object().ActiveSelf());  // the partner stays in sight, disarmed
  EXPECT_FALSE(right->Armed());
  EXPECT_EQ(manager->itemScripts, (std::vector<ItemScript*>{right}));
  EXPECT_EQ(haptics.selections, 1);
  bool truePlays = false, falsePlays = false;
  for (const Sound& s : AudioManager::Instance()->sounds) {
    if (s.name == "True") truePlays = s.source->IsPlaying();
    if (s.name == "False") falsePlays = s.source->IsPlaying();
  }
  EXPECT_TRUE(truePlays);  // a multiplier is a good gate
  EXPECT_FALSE(falsePlays);
}

// Astride the gap between a pair (boards from x −10.8 to −1.2 and 1.2 to 10.8, a car 2.4
// wide) the car touches both boards in the same step: it takes the one it overlaps more,
// the left one on a tie, whichever gate the physics reports first.
struct Astride {
  // With the sizes above, a car at x 0.25 spans −0.95 to 1.45 and reaches 0.25 into the right
  // board, giving 10 + 5 = 15. At x 0 it spans −1.2 to 1.2, a tie, so the left gate gives 30.
  float x;
  bool poolOrder;
  int bricks;  // 10 bricks, then x3 on the left or +5 on the right
};
class GateChoiceTest : public GatesTest, public ::testing::WithParamInterface<Astride> {};

TEST_P(GateChoiceTest, ACarTouchingBothGatesTakesTheOneItOverlapsMoreAndTheLeftOnATie) {
  const Astride c = GetParam();
  // AddBrick takes a difference, so this brings the stack to exactly 10 whatever it held.
  player->AddBrick(10 - player->BrickSum);
  auto [left, right] = PlacePair(60, ItemEnum::Multiplication, 3, ItemEnum::Add, 5, c.poolOrder);
  player->Show();
  Model()->SetPosition({c.x, 0, 0});
  while (left->Armed() && right->Armed() && engine::Time::SinceStart() < 10.0f) world.Frame();
  // The sum names the gate: 30 is the left, 15 the right, while 35 or 45 would mean both were
  // applied.
  EXPECT_EQ(player->BrickSum, c.bricks);
  EXPECT_EQ(manager->itemScripts.size(), 1u);  // one taken, its partner left disarmed
}

// Each offset runs with both pool orders and expects the same count.
INSTANTIATE_TEST_SUITE_P(Gates, GateChoiceTest,
                         ::testing::Values(Astride{0.0f, true, 30}, Astride{0.0f, false, 30}, Astride{0.25f, true, 15},
                                           Astride{0.25f, false, 15}, Astride{-0.25f, true, 30},
                                           Astride{-0.25f, false, 30}));

TEST_F(GatesTest, ArithmeticThroughGetItem) {
  struct Case {
    int count;
    ItemEnum kind;
    int valve;
    int after;
    bool driving;
  };
  // Division drops the remainder, so 10 / 3 leaves 3 and 2 / 3 leaves 0; 10 − 15 stops at 0 rather
  // than going negative.
  for (const Case& c : {Case{10, ItemEnum::Multiplication, 3, 30, true}, Case{10, ItemEnum::Division, 3, 3, true},
                        Case{2, ItemEnum::Division, 3, 0, false}, Case{10, ItemEnum::Subtraction, 15, 0, false},
                        Case{5, ItemEnum::Add, 0, 5, true}}) {
    player->DeleteAll();
    player->AddBrick(c.count);
    // Set for each case, since a case that ends at 0 leaves it false.
    player->IsPlay = true;
    manager->GetItem(c.kind, c.valve);
    EXPECT_EQ(player->BrickSum, c.after) << c.count;
    EXPECT_EQ(player->IsPlay, c.driving) << c.count;  // a count of 0 or less stalls the run
  }
}

TEST_F(GatesTest, RenItemClearsEveryGateAndCopesWithNone) {
  manager->itemScripts.clear();
  // With no gates listed, this call has to return without harm.
  manager->RenItem();
  auto [a, b] = PlacePair(200, ItemEnum::Add, 3, ItemEnum::Add, 2);
  manager->RenItem();
  EXPECT_TRUE(manager->itemScripts.empty());
  EXPECT_FALSE(a->Object().ActiveSelf());
  EXPECT_FALSE(b->Object().ActiveSelf());
}

TEST_F(GatesTest, HapticsOffGivesNoPulse) {
  VibrateController::Instance()->SetVibrate(false);
  VibrateController::Instance()->TriggerSelection();
  VibrateController::Instance()->TriggerDefault();
  EXPECT_EQ(haptics.selections + haptics.vibrations, 0);
  VibrateController::Instance()->SetVibrate(true);
  VibrateController::Instance()->TriggerSelection();
  VibrateController::Instance()->TriggerSelection();
  // Both pulses count though no frame passes between them, and none is left over from the calls
  // made while vibration was off.
  EXPECT_EQ(haptics.selections, 2);
}
