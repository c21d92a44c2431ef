/*
 * Drives particle emitters through emission, motion, colour and rendering with chosen time steps,
 * so the expected values can be worked out by hand. The fixture builds a painter on a headless
 * sink, puts a white 4 x 4 sprite in the texture pool and keeps the emitter under test for
 * release. An emitter emits after Fire or FireAt; each Update then ages and moves the particles it
 * has and spawns new ones, and Render draws them through the painter. Equal minimum and maximum
 * values remove the randomness except for a spawn jitter of up to 2 pixels, which the tolerances
 * allow for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/HandlePool.h"
#include "engine/core/Random.h"
#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/Painter.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/Texture.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/headless/HeadlessPresentSink.h"

namespace {

using platform::window::HeadlessPresentSink;

ParticleInfo Info(int rate, float lifetime) {
    // Value initialisation leaves speeds, accelerations and direction at 0, so a test sees just
    // the motion it asks for. A negative lifetime makes an endless emitter. Particles live 10
    // seconds, longer than the tests run unless they set a shorter life, and stay opaque white.
    ParticleInfo info{};
    info.emissionRate = rate;
    info.lifetime = lifetime;
    info.lifeMin = info.lifeMax = 10.0f;
    for (int c = 0; c < 4; ++c) info.startColour[c] = info.endColour[c] = 1.0f;
    return info;
}

class ParticleEmitterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
    }
    void SetUp() override {
        // A fixed seed gives each test the same jitter on every run.
        SetRandomSeed(1234);
        m_previousOpener = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        m_painter = CreatePainter(&m_sink, 100, 100);
        ASSERT_NE(m_painter, nullptr);
        m_texture = GetHandlePools()[POOL_TEXTURE].Add(&m_sprite);
        m_quad = Quad{m_texture, 0, 0, 4, 4, 255};
    }
    void TearDown() override {
        // The emitter is released before the texture and the painter it was made with. It is null
        // in tests that keep none.
        if (m_emitter) m_emitter->Release();
        GetHandlePools()[POOL_TEXTURE].Remove(m_texture);
        ReleasePainter(&m_painter);
        text::SetGlyphSourceOpener(m_previousOpener);
    }
    // The length says how many bytes of the info block count. The last two arguments are the
    // sprite's offset from the particle position: 2 and 2 centre the 4 x 4 quad. Make overwrites
    // m_emitter, so a test that calls it again releases the old emitter first.
    ParticleEmitter* Make(const ParticleInfo& info, uint32_t length = sizeof(ParticleInfo)) {
        m_emitter = m_painter->CreateParticleEmitter(&info, length, &m_quad, 2, 2);
        return m_emitter;
    }

    text::GlyphSourceOpener m_previousOpener = nullptr;
    HeadlessPresentSink m_sink{100, 100};
    Painter* m_painter = nullptr;
    Texture m_sprite{4, 4, 0xFFFFFFFF};
    uint32_t m_texture = 0;
    Quad m_quad;
    ParticleEmitter* m_emitter = nullptr;
};

TEST_F(ParticleEmitterTest, RefusesUnusableArguments) {
    const ParticleInfo info = Info(10, -1);
    Quad noTexture = m_quad;
    noTexture.texture = 0;
    Quad flat = m_quad;
    flat.height = 0;
    // Each call spoils one argument: the info pointer, the block length, the quad's texture and
    // the quad's height.
    EXPECT_EQ(m_painter->CreateParticleEmitter(nullptr, 104, &m_quad, 0, 0), nullptr);
    EXPECT_EQ(m_painter->CreateParticleEmitter(&info, 0, &m_quad, 0, 0), nullptr);
    EXPECT_EQ(m_painter->CreateParticleEmitter(&info, 104, &noTexture, 0, 0), nullptr);
    EXPECT_EQ(m_painter->CreateParticleEmitter(&info, 104, &flat, 0, 0), nullptr);
}

TEST_F(ParticleEmitterTest, AShortBlockSetsOnlyItsFields) {
    ParticleInfo info = Info(7, 3.5f);
    info.lifeMin = 1;
    info.lifeMax = 2;
    // Twenty bytes hold five 4-byte fields. The start colour lies beyond them, so it reads 0
    // although Info set it to 1: the rest of the block is zeroed, not copied.
    ASSERT_NE(Make(info, 20), nullptr);
    const ParticleInfo& kept = m_emitter->GetInfo();
    EXPECT_EQ(kept.emissionRate, 7);
    EXPECT_EQ(kept.lifetime, 3.5f);
    EXPECT_EQ(kept.lifeMax, 2.0f);
    EXPECT_EQ(kept.direction, 0.0f);
    EXPECT_EQ(kept.startColour[0], 0.0f);
    // A new emitter stays stopped until it is fired.
    EXPECT_EQ(m_emitter->GetAge(), ParticleEmitter::kStopped);
    EXPECT_EQ(m_emitter->GetBlendMode(), 1);
}

TEST_F(ParticleEmitterTest, EmissionCarriesTheFraction) {
    ASSERT_NE(Make(Info(10, -1)), nullptr);
    m_emitter->Fire();
    EXPECT_EQ(m_emitter->GetAge(), ParticleEmitter::kEndless);
    // 10 per second x 0.05 s is half a particle per update. The running sums 0.5, 1.0, 1.5, 2.0,
    // 2.5 and 3.0 give these whole counts; dropping the fraction each time would emit nothing at
    // all.
    const int expected[] = {0, 1, 1, 2, 2, 3};
    for (int count : expected) {
        m_emitter->Update(0.05f);
        EXPECT_EQ(m_emitter->GetParticleCount(), count);
    }
}

TEST_F(ParticleEmitterTest, BurstsStopAtFiveHundred) {
    ASSERT_NE(Make(Info(100000, -1)), nullptr);
    m_emitter->Fire();
    // 100000 per second x 0.1 s asks for 10000 particles, far beyond the limit. The second update
    // finds the emitter full and adds none.
    m_emitter->Update(0.1f);
    EXPECT_EQ(m_emitter->GetParticleCount(), 500);
    m_emitter->Update(0.1f);
    EXPECT_EQ(m_emitter->GetParticleCount(), 500);
}

TEST_F(ParticleEmitterTest, TimedEmittersStopAndTheirParticlesLiveOn) {
    ParticleInfo info = Info(10, 2.0f);
    ASSERT_NE(Make(info), nullptr);
    m_emitter->Fire();
    // Twenty steps of 0.1 s use up the lifetime of 2 s. The particles have 10 s of their own, so
    // none has died yet.
    for (int i = 0; i < 20; ++i) m_emitter->Update(0.1f);
    EXPECT_EQ(m_emitter->GetAge(), ParticleEmitter::kStopped);
    const int count = m_emitter->GetParticleCount();
    EXPECT_GT(count, 0);
    m_emitter->Update(0.1f);
    EXPECT_EQ(m_emitter->GetParticleCount(), count);  // no more emission

    // Stop(0) ends emission and keeps the living particles, while Stop(1) removes them as well.
    m_emitter->Stop(0);
    EXPECT_EQ(m_emitter->GetParticleCount(), count);
    m_emitter->Stop(1);
    EXPECT_EQ(m_emitter->GetParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, FireAtSpawnsAroundTheNewPosition) {
    ASSERT_NE(Make(Info(100, -1)), nullptr);
    m_emitter->MoveTo(10, 10, 0);
    // FireAt also forgets the earlier position. Otherwise the particles would be spread along the
    // path from (10, 10) to (60, 70).
    m_emitter->FireAt(60, 70);
    m_emitter->Update(0.1f);
    ASSERT_EQ(m_emitter->GetParticleCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const Particle& p = m_emitter->GetParticle(i);
        EXPECT_NEAR(p.x, 60, 2.01);  // speed 0: only the ±2 jitter
        EXPECT_NEAR(p.y, 70, 2.01);
        // The drawing position is the truncated particle position less the sprite offset of 2.
        EXPECT_EQ(p.drawX, int(p.x) - 2);
    }
}

TEST_F(ParticleEmitterTest, MovingAlongCarriesParticles) {
    ASSERT_NE(Make(Info(100, -1)), nullptr);
    m_emitter->FireAt(20, 20);
    m_emitter->Update(0.1f);
    const float before = m_emitter->GetParticle(0).x;
    // The last argument 1 shifts living particles by the emitter's own displacement, here 10 to
    // the right. With 0 they stay where they are.
    m_emitter->MoveTo(30, 20, 1);
    EXPECT_FLOAT_EQ(m_emitter->GetParticle(0).x, before + 10);
}

TEST_F(ParticleEmitterTest, RenderDropsParticlesThatLeftTheTarget) {
    ParticleInfo info = Info(100, -1);
    info.speedMin = info.speedMax = 30;  // direction 0: straight up
    ASSERT_NE(Make(info), nullptr);
    m_emitter->FireAt(50, 20);
    // Particles spawned in an update do not move in it, so all ten still lie within 2 pixels of y
    // 20.
    m_emitter->Update(0.1f);
    ASSERT_EQ(m_emitter->GetParticleCount(), 10);
    m_emitter->Update(0.0f);  // every particle 30 pixels higher: above y = -4
    ASSERT_TRUE(m_painter->BeginScene(0));
    // Render itself discards the particles: they are at about y -10, and the 4-pixel sprites end
    // above the target's top edge.
    m_emitter->Render();
    m_painter->EndScene(1);
    EXPECT_EQ(m_emitter->GetParticleCount(), 0);
}

TEST_F(ParticleEmitterTest, RenderDrawsTintedSpritesAndFadedOnesNotAtAll) {
    struct Case {
        const char* name;
        float colour[4];
        uint32_t expected;
    } cases[] = {
        {"opaque red", {1, 0, 0, 1}, 0xFFFF0000},
        // Colours past 1 are clamped, never wrapped into another channel.
        {"brighter than white", {2, 2, 2, 3}, 0xFFFFFFFF},
        // Faded to transparent black: nothing, not the plain white sprite.
        {"transparent black", {0, 0, 0, 0}, 0xFF000000},
        {"below zero", {-1, -1, -1, -1}, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleInfo info = Info(100, -1);
        // Equal start and end colours keep the tint constant, so the particle's age does not
        // affect the expected pixel.
        std::memcpy(info.startColour, c.colour, sizeof(c.colour));
        std::memcpy(info.endColour, c.colour, sizeof(c.colour));
        if (m_emitter) m_emitter->Release();
        ASSERT_NE(Make(info), nullptr);
        m_emitter->FireAt(50, 50);
        // 100 per second x 0.01 s spawns exactly one particle.
        m_emitter->Update(0.01f);
        ASSERT_EQ(m_emitter->GetParticleCount(), 1);
        const Particle& p = m_emitter->GetParticle(0);
        ASSERT_TRUE(m_painter->BeginScene(0));
        m_painter->Clear(0xFF000000);
        m_emitter->Render();
        m_painter->EndScene(1);
        // One pixel in from the drawing position is inside the 4 x 4 sprite. Where nothing is
        // drawn, the black from Clear remains.
        EXPECT_EQ(m_sink.Pixel(p.drawX + 1, p.drawY + 1), c.expected);
    }
}

TEST_F(ParticleEmitterTest, RenderDrawsInTheEmittersModeAndRestoresThePainters) {
    ParticleInfo info = Info(100, -1);
    const float red[4] = {1, 0, 0, 1};
    std::memcpy(info.startColour, red, sizeof(red));
    std::memcpy(info.endColour, red, sizeof(red));
    ASSERT_NE(Make(info), nullptr);
    EXPECT_EQ(m_emitter->SetBlendMode(BLEND_SUBTRACT), BLEND_ALPHA);
    m_emitter->FireAt(50, 50);
    m_emitter->Update(0.01f);
    ASSERT_EQ(m_emitter->GetParticleCount(), 1);
    const Particle& p = m_emitter->GetParticle(0);
    ASSERT_TRUE(m_painter->BeginScene(0));
    m_painter->Clear(0xFF808080);
    // The painter is set to a third mode on purpose. Adding red to 0x808080 would give 0xFF8080,
    // so the pixel below shows which mode was used.
    m_painter->SetBlendMode(BLEND_ADD);
    m_emitter->Render();
    EXPECT_EQ(m_painter->GetBlendMode(), BLEND_ADD);
    m_painter->EndScene(1);
    EXPECT_EQ(m_sink.Pixel(p.drawX + 1, p.drawY + 1), 0xFF008080u);  // red taken away
}

// The emission angle: direction 0 points up, pi/2 to the right; a relative
// emitter turns it by its movement, so direction 0 trails behind it.
TEST_F(ParticleEmitterTest, DirectionAimsTheParticlesAndRelativeOnesTrail) {
    struct Case {
        const char* name;
        float direction;
        int relative;
        float velocityX;
        float velocityY;
    } cases[] = {
        {"up", 0, 0, 0, -5},
        {"right", 1.5707964f, 0, 5, 0},
        {"behind a move to the right", 0, 1, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleInfo info = Info(100, -1);
        info.direction = c.direction;
        info.relative = c.relative;
        // A fixed speed of 5 turns the angle straight into a velocity: up is (0, -5) because y
        // grows downwards, and pi/2 is (5, 0).
        info.speedMin = info.speedMax = 5;
        if (m_emitter) m_emitter->Release();
        ASSERT_NE(Make(info), nullptr);
        m_emitter->FireAt(50, 50);
        // A step of 0 emits nothing. The move that follows is then the emitter's latest, 10 pixels
        // to the right, and the relative case trails it with (-5, 0).
        m_emitter->Update(0);
        m_emitter->MoveTo(60, 50, 0);
        m_emitter->Update(0.01f);
        ASSERT_EQ(m_emitter->GetParticleCount(), 1);
        EXPECT_NEAR(m_emitter->GetParticle(0).velocityX, c.velocityX, 1e-4);
        EXPECT_NEAR(m_emitter->GetParticle(0).velocityY, c.velocityY, 1e-4);
    }
}

TEST_F(ParticleEmitterTest, AccelerationsPushAwayFromTheEmitterAcrossAndDown) {
    ParticleInfo info = Info(100, -1);
    info.radialMin = info.radialMax = 4;
    info.tangentialMin = info.tangentialMax = 2;
    info.gravityMin = info.gravityMax = 6;
    ASSERT_NE(Make(info), nullptr);
    m_emitter->FireAt(50, 50);
    m_emitter->Update(0.01f);
    ASSERT_EQ(m_emitter->GetParticleCount(), 1);
    // Emission ends here so that the next update changes this one particle and adds no others.
    m_emitter->Stop(0);
    // A copy, not a reference, since the update below overwrites the particle it is compared with.
    const Particle before = m_emitter->GetParticle(0);
    // The particle now lies 30 pixels right of the emitter: away is (1, 0),
    // across (-0, 1) is down.
    m_emitter->MoveTo(before.x - 30, before.y, 0);
    m_emitter->Update(0.5f);
    const Particle& p = m_emitter->GetParticle(0);
    // Radial 4 over 0.5 s gives 2 across. Tangential 2 and gravity 6 both act downwards here and
    // add up to 1 + 3 = 4.
    EXPECT_NEAR(p.velocityX, 0.5f * 4, 0.01);
    EXPECT_NEAR(p.velocityY, 0.5f * 2 + 0.5f * 6, 0.01);
    // One step of the velocity per update, whatever dt.
    EXPECT_NEAR(p.x, before.x + p.velocityX, 1e-4);
    EXPECT_NEAR(p.y, before.y + p.velocityY, 1e-4);
    EXPECT_EQ(p.drawY, int(p.y) - 2);
}

TEST_F(ParticleEmitterTest, ARunningEmitterSpawnsAlongItsLastMoveOnly) {
    ASSERT_NE(Make(Info(100, -1)), nullptr);
    m_emitter->FireAt(0, 50);
    m_emitter->Update(0.1f);
    m_emitter->MoveTo(40, 50, 0);
    m_emitter->MoveTo(80, 50, 0);  // the path of this update runs from 40 to 80
    m_emitter->Update(0.1f);
    int spawned = 0;
    for (int i = 0; i < m_emitter->GetParticleCount(); ++i) {
        const Particle& p = m_emitter->GetParticle(i);
        // Particles from the first update have aged by 0.1 s. Age 0 marks those spawned by the
        // second one, 100 x 0.1 = 10 of them.
        if (p.age != 0) continue;
        ++spawned;
        EXPECT_GE(p.x, 40 - 2.01);
        EXPECT_LE(p.x, 80 + 2.01);
    }
    EXPECT_EQ(spawned, 10);
}

TEST_F(ParticleEmitterTest, ColoursStepTowardTheEndColour) {
    ParticleInfo info = Info(100, -1);
    info.lifeMin = info.lifeMax = 1.0f;
    info.startColour[3] = 1.0f;
    info.endColour[3] = 0.0f;
    ASSERT_NE(Make(info), nullptr);
    m_emitter->FireAt(50, 50);
    m_emitter->Update(0.01f);
    ASSERT_EQ(m_emitter->GetParticleCount(), 1);
    // The step is the change per second: (0 - 1) / 1 s = -1. Half a second later alpha is 0.5.
    EXPECT_FLOAT_EQ(m_emitter->GetParticle(0).colourStep[3], -1.0f);
    m_emitter->Stop(0);
    m_emitter->Update(0.5f);
    EXPECT_NEAR(m_emitter->GetParticle(0).colour[3], 0.5f, 1e-5);
    m_emitter->Update(0.5f);
    EXPECT_EQ(m_emitter->GetParticleCount(), 0);  // age reached the lifetime
}

}  // namespace
