/*
 * Checks module identity and engine locking. Serial numbers grow with each new module, and a chain
 * position is found only for a matching address and serial. Channel-mode changes wait for the
 * engine lock. The skip-processing scope restores its counter on every exit, and the main panel is
 * built without the skip counter or the lock raised.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/audio/scoped_skip_processing.h"
#include "platform/locks.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// Whether another thread could take the lock right now (false while this thread or another holds it).
bool lockIsFree(std::recursive_mutex& lock) {
    // The probe runs on its own thread because a recursive_mutex lets its owner lock it again, so
    // a try_lock from the calling thread would succeed even while the lock is held.
    bool taken = false;
    std::thread probe([&] {
        taken = lock.try_lock();
        if (taken) lock.unlock();
    });
    probe.join();
    return taken;
}

// An engine whose main-panel creation records whether the audio was skipped and the lock held while it ran.
class PanelBuildRecordingEngine : public TestEngine {
public:
    // Records the state at build time and returns no panel; the tests only inspect the two fields
    // below.
    MainPanel* OnCreateGUI(GuiParent) override {
        skipCountDuringBuild = getSkipCount();
        lockHeldDuringBuild = !lockIsFree(engineLock());
        return nullptr;
    }
    int skipCountDuringBuild = -1;     // the skip counter seen by OnCreateGUI
    bool lockHeldDuringBuild = false;  // engineLock held while OnCreateGUI ran
};

class ModuleIdentityTest : public ::testing::Test {
protected:
    ModuleIdentityTest() {
        for (int k = 0; k < 3; ++k) {
            modules[k] = new GainModule(&engine, 1.0f);
            engine.insertModule(modules[k]);
        }
    }

    TestEngine engine;
    GainModule* modules[3] = {};  // owned by the engine's chain
};

TEST_F(ModuleIdentityTest, SerialNumbersAreUniqueAndGrow) {
    EXPECT_LT(modules[0]->getSerial(), modules[1]->getSerial());
    EXPECT_LT(modules[1]->getSerial(), modules[2]->getSerial());
    GainModule later(&engine, 1.0f);
    // A module built outside the chain still draws the next, larger serial.
    EXPECT_GT(later.getSerial(), modules[2]->getSerial());
}

TEST_F(ModuleIdentityTest, PositionNeedsBothAddressAndSerial) {
    GainModule outsider(&engine, 1.0f);
    struct IdentityCase {
        const char* name;
        const qwxModuleCore* module;
        std::uint64_t serial;
        int position;
    };
    // A position is found only for the pair of an inserted module's address and its own serial. A
    // mismatched serial, a module outside the chain or a null pointer all give -1.
    const IdentityCase cases[] = {
        {"first", modules[0], modules[0]->getSerial(), 0},
        {"last", modules[2], modules[2]->getSerial(), 2},
        {"address of one, serial of another", modules[1], modules[2]->getSerial(), -1},
        {"serial of a module at another address", modules[0], 0, -1},
        {"a module outside the chain", &outsider, outsider.getSerial(), -1},
        {"null", nullptr, modules[0]->getSerial(), -1},
    };
    for (const IdentityCase& identity : cases) {
        SCOPED_TRACE(identity.name);
        EXPECT_EQ(engine.positionOfModule(identity.module, identity.serial), identity.position);
    }
}

TEST_F(ModuleIdentityTest, DeletedModuleIsNotFoundAndTheOthersMoveUp) {
    const qwxModuleCore* first = modules[0];
    const std::uint64_t firstSerial = modules[0]->getSerial();
    // first now dangles and is only compared as an address: with its serial it must no longer
    // match, and the former second module is now found at 0.
    engine.removeModule(0);
    EXPECT_EQ(engine.positionOfModule(first, firstSerial), -1);
    EXPECT_EQ(engine.positionOfModule(modules[1], modules[1]->getSerial()), 0);
}

TEST_F(ModuleIdentityTest, ChannelModeSetterTakesTheEngineLock) {
    std::atomic<bool> set{false};
    // The main thread holds the lock, so the setter must block; the 20 ms wait gives it time to
    // finish if it did not.
    engine.engineLock().lock();
    std::thread setter([&] {
        modules[1]->setChannelMode(1);
        set = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(set.load());
    engine.engineLock().unlock();
    setter.join();
    EXPECT_TRUE(set.load());
    EXPECT_EQ(modules[1]->getChannelMode(), 1);
    modules[1]->setChannelMode(2);
    EXPECT_EQ(modules[1]->getChannelMode(), 2);
}

TEST(ScopedSkipProcessingTest, CounterComesBackOnEveryPath) {
    TestEngine engine;
    const int before = engine.getSkipCount();
    {
        // Nested scopes each raise the counter by one.
        ScopedSkipProcessing outer(engine);
        ScopedSkipProcessing inner(engine);
        EXPECT_EQ(engine.getSkipCount(), before + 2);
    }
    EXPECT_EQ(engine.getSkipCount(), before);
    try {
        // The counter also comes back when the scope is left by an exception.
        ScopedSkipProcessing thrown(engine);
        throw std::runtime_error("leaves the scope early");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(engine.getSkipCount(), before);
}

// The main panel is built with the audio playing: neither the skip counter nor the lock is raised around the build.
TEST(ScopedSkipProcessingTest, MainPanelIsBuiltWithTheAudioPlayingAndTheLockFree) {
    PanelBuildRecordingEngine engine;
    engine.createGUI(nullptr);
    EXPECT_EQ(engine.skipCountDuringBuild, 0);
    EXPECT_FALSE(engine.lockHeldDuringBuild);
    EXPECT_EQ(engine.getSkipCount(), 0);
}

}  // namespace
}  // namespace tmn::test
