/*
 * Checks that engine-wide values belong to one engine even though game code reaches them through
 * statics. The first test uses a bare table, where a value is found by its type together with an
 * optional key type. The second steps two engines in turns while both write through the same
 * Keeper statics, then reads each engine's values, through the current engine or through In() with
 * a given engine's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StateTable.h"
#include "platform/loop/Engine.h"

using namespace Pelk;

namespace {

// Declared but never defined: they only serve as keys that keep two bool values apart.
struct ArmedKey;
struct RunningKey;

class Keeper : public Component {
    PELK_COMPONENT(Keeper)
  public:
    static inline EngineRef<Keeper> I;
    static inline EngineValue<bool, ArmedKey> armed;
    static inline EngineValue<bool, RunningKey> running;
    static inline EngineValue<std::vector<std::string>> seen;

    void OnCreate() override { I = this; }
    void OnFrame() override { seen->push_back(object().name); }
};

SceneObject& AddKeeper(Engine& engine, const std::string& name) {
    SceneObject& obj = engine.activeScene().CreateObject(name);
    obj.AddComponent<Keeper>();
    return obj;
}

TEST(StateTable, EachKeyHoldsItsOwnValueMadeAsItsTypeMakesIt) {
    StateTable table;
    EXPECT_FALSE(table.Get<bool>());
    table.Get<bool, ArmedKey>() = true;
    EXPECT_TRUE((table.Get<bool, ArmedKey>()));
    EXPECT_FALSE((table.Get<bool, RunningKey>()));
    EXPECT_FALSE(table.Get<bool>());
    table.Get<std::string>() = "kept";
    EXPECT_EQ(&table.Get<std::string>(), &table.Get<std::string>());
    // A new table does not see "kept", so the value lives in its table and not in a static.
    EXPECT_EQ(StateTable().Get<std::string>(), "");
}

// Two engines in one process, stepped in turns: each frame's code reaches its own engine's values,
// and between frames the facades reach the engine made last.
TEST(StateTable, TwoEnginesInOneProcessKeepTheirOwnValues) {
    Engine first;
    SceneObject& a = AddKeeper(first, "a");
    Keeper::armed = true;
    {
        Engine second;
        EXPECT_FALSE(Keeper::armed) << "a fresh engine starts with fresh values";
        EXPECT_EQ(Keeper::I.Get(), nullptr);
        SceneObject& b = AddKeeper(second, "b");
        // Set while the second engine is current, so the first must still read false.
        Keeper::running = true;
        for (int i = 0; i < 3; ++i) {
            first.Step(0.02f);
            second.Step(0.02f);
        }
        EXPECT_EQ(Keeper::I.Get(), b.GetComponent<Keeper>());
        EXPECT_EQ(Keeper::I.In(first.state()).Get(), a.GetComponent<Keeper>());
        EXPECT_EQ(Keeper::seen.In(first.state()), std::vector<std::string>(3, "a"));
        EXPECT_EQ(*Keeper::seen, std::vector<std::string>(3, "b"));
        EXPECT_TRUE(Keeper::armed.In(first.state()));
        EXPECT_FALSE(Keeper::running.In(first.state()));
        EXPECT_FALSE(Keeper::armed);
        EXPECT_TRUE(Keeper::running);
    }
    EXPECT_EQ(Keeper::I.Get(), a.GetComponent<Keeper>()) << "the first engine is current again";
    EXPECT_TRUE(Keeper::armed);
    EXPECT_FALSE(Keeper::running);
    first.Destroy(a);
    first.Step(0.02f);
    EXPECT_FALSE(Keeper::I) << "a destroyed instance reads as none";
}

}  // namespace
