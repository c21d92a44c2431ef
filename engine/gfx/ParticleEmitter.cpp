/*
 * Simulates a fixed pool of sprite particles and queues them for drawing through the painter.
 * Update ages and moves the live particles, then spawns new ones through Emit; Render drops those
 * outside the target and queues the rest. Live particles fill the first m_count slots, and a
 * removal moves the last one into the gap, so their order is not kept. m_age is also the emitter's
 * state: negative sentinels mean stopped or endless, values from 0 up are elapsed seconds. Update
 * invalidates the places particles leave, Render the places they are drawn at.
 */
#include "engine/gfx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/Random.h"
#include "engine/gfx/Painter.h"

namespace {

constexpr float kHalfPi = 1.5707964f;

// Converting an out-of-range float to int is undefined: positions are held to
// a range far outside any target first.
int32_t TruncatePosition(float v) {
    if (!(v > -1.0e9f)) return -1000000000;  // also NaN
    if (v > 1.0e9f) return 1000000000;
    return int32_t(v);
}

// A colour component 0 to 1 as a byte; out-of-range and NaN values clamp.
uint32_t ColourByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // Truncates rather than rounds: 0.5 gives 127.
    return uint32_t(v * 255.0f);
}

// The reciprocal square root by the well-known bit trick, with the factor
// 0.4999 the emitter has always used (its particles' paths depend on it).
float ApproxInverseSqrt(float s) {
    uint32_t bits;
    std::memcpy(&bits, &s, sizeof(bits));
    bits = 0x5F3759DF - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof(y));
    // One Newton step on the bit-trick guess; an s of 4 comes out close to 0.5.
    return y * (1.5f - 0.4999f * s * y * y);
}

}  // namespace

ParticleEmitter::ParticleEmitter(Painter* painter, const void* info, uint32_t length,
                                 const Quad& sprite, int hotSpotX, int hotSpotY)
    : m_painter(painter), m_sprite(sprite), m_hotSpotX(hotSpotX), m_hotSpotY(hotSpotY) {
    // A shorter block leaves the remaining fields at the zeros m_info starts with; a longer one is
    // cut at the structure's size.
    std::memcpy(&m_info, info, std::min<uint32_t>(length, sizeof(m_info)));
}

ParticleEmitter* NewParticleEmitter(Painter* painter, const void* info, uint32_t length,
                                    const Quad* sprite, int hotSpotX, int hotSpotY) {
    if (!info || length == 0 || !sprite || sprite->texture == 0 || sprite->width <= 0 ||
        sprite->height <= 0) {
        return nullptr;
    }
    return new ParticleEmitter(painter, info, length, *sprite, hotSpotX, hotSpotY);
}

void ParticleEmitter::Release() {
    // The emitter must have come from new, as NewParticleEmitter makes it; the pointer is dead
    // after this call.
    delete this;
}

// Works from the stored draw position, so it has to run before SetDrawPosition to cover the place
// the particle is leaving.
void ParticleEmitter::InvalidateParticle(const Particle& p) {
    const Rect rect{p.drawX, p.drawY, p.drawX + p.sprite.width, p.drawY + p.sprite.height};
    m_painter->Invalidate(&rect, nullptr);
}

void ParticleEmitter::RemoveParticle(int index) {
    // The slot now holds a particle the caller's loop has not visited yet, so the loop must look
    // at the same index again.
    m_particles[index] = m_particles[m_count - 1];
    --m_count;
}

void ParticleEmitter::SetDrawPosition(Particle& p) const {
    p.drawX = TruncatePosition(p.x) - m_hotSpotX;
    p.drawY = TruncatePosition(p.y) - m_hotSpotY;
}

void ParticleEmitter::Stop(int kill) {
    m_age = kStopped;
    // Without kill only the emission ends; live particles fly on until they expire.
    if (!kill) return;
    for (int i = 0; i < m_count; ++i) InvalidateParticle(m_particles[i]);
    m_count = 0;
}

void ParticleEmitter::MoveTo(float x, float y, int moveParticles) {
    if (moveParticles) {
        const float dx = x - m_x, dy = y - m_y;
        for (int i = 0; i < m_count; ++i) {
            m_particles[i].x += dx;
            m_particles[i].y += dy;
        }
        // Shifting the previous position too keeps the spawn path's length, so carrying the
        // particles along adds no streak.
        m_previousX += dx;
        m_previousY += dy;
    } else if (m_age == kStopped) {
        m_previousX = x;
        m_previousY = y;
    } else {
        // The next update spawns along the path of this last move only.
        m_previousX = m_x;
        m_previousY = m_y;
    }
    m_x = x;
    m_y = y;
}

void ParticleEmitter::Fire() {
    // The endless sentinel is negative, so Update's age test neither advances nor ends it.
    m_age = m_info.lifetime == kEndless ? kEndless : 0.0f;
}

void ParticleEmitter::FireAt(float x, float y) {
    // Stopping first sends MoveTo into its stopped branch, which sets both ends of the spawn path
    // to the new point; otherwise the burst would be smeared from the old one.
    Stop(0);
    MoveTo(x, y, 0);
    Fire();
}

void ParticleEmitter::Update(float dt) {
    if (m_age >= 0) {
        m_age += dt;
        // Checked before emission, so the update that reaches the lifetime spawns nothing: at
        // lifetime 0.5 and dt 0.25 only the first update emits.
        if (m_age >= m_info.lifetime) m_age = kStopped;
    }
    for (int i = 0; i < m_count;) {
        Particle& p = m_particles[i];
        InvalidateParticle(p);
        p.age += dt;
        if (p.age >= p.lifetime) {
            RemoveParticle(i);
            continue;
        }
        const float dx = p.x - m_x, dy = p.y - m_y;
        const float s = dx * dx + dy * dy;
        float nx = 0, ny = 0;
        if (s > 0) {
            const float r = ApproxInverseSqrt(s);
            nx = dx * r;
            ny = dy * r;
        }
        // (nx, ny) points from the emitter to the particle and (-ny, nx) is that direction turned
        // a quarter. A particle exactly on the emitter gets neither pull.
        p.velocityX += dt * (nx * p.radial + -ny * p.tangential);
        p.velocityY += dt * (ny * p.radial + nx * p.tangential);
        p.velocityY += dt * p.gravity;
        // Velocity is added without dt: speeds count per update, while the accelerations above
        // scale with time.
        p.x += p.velocityX;
        p.y += p.velocityY;
        for (int c = 0; c < 4; ++c) p.colour[c] += dt * p.colourStep[c];
        SetDrawPosition(p);
        ++i;
    }
    if (m_age != kStopped) {
        // The fraction carries over: 100 per second at dt 0.016 gives 1.6, so one particle now and
        // 0.6 kept, then 2.2, so two.
        const float e = float(m_info.emissionRate) * dt + m_residue;
        const float k = std::trunc(e);
        // An overflowing rate would leave an infinite residue and a NaN
        // after it, and the emitter would never emit again.
        m_residue = std::isfinite(e) ? e - k : 0.0f;
        // Particles that find the pool full are dropped, not owed. The pool limit also ends the
        // loop when k is infinite.
        for (float n = 0; n < k && m_count < kMaxParticles; ++n) Emit();
    }
    m_previousX = m_x;
    m_previousY = m_y;
}

// Needs a free slot; Update checks m_count before each call.
void ParticleEmitter::Emit() {
    Particle& p = m_particles[m_count];
    p = Particle{};
    p.lifetime = RandomFloat(m_info.lifeMin, m_info.lifeMax);
    const float mx = m_x - m_previousX, my = m_y - m_previousY;
    // One random number serves both axes, which keeps the spawn point on the line between the last
    // two positions before the jitter.
    const float t = RandomFloat(0, 1);
    p.x = m_previousX + mx * t;
    p.y = m_previousY + my * t;
    p.x += RandomFloat(-2, 2);
    p.y += RandomFloat(-2, 2);
    float angle = m_info.direction - kHalfPi + RandomFloat(0, m_info.spread) - m_info.spread / 2;
    // Previous minus current points backwards, and the added quarter turn cancels the one
    // subtracted above, so direction 0 sprays behind a moving emitter.
    if (m_info.relative) angle += std::atan2(m_previousY - m_y, m_previousX - m_x) + kHalfPi;
    const float speed = RandomFloat(m_info.speedMin, m_info.speedMax);
    p.velocityX = std::cos(angle) * speed;
    p.velocityY = std::sin(angle) * speed;
    p.gravity = RandomFloat(m_info.gravityMin, m_info.gravityMax);
    p.radial = RandomFloat(m_info.radialMin, m_info.radialMax);
    p.tangential = RandomFloat(m_info.tangentialMin, m_info.tangentialMax);
    const float* start = m_info.startColour;
    const float* end = m_info.endColour;
    p.colour[3] = RandomFloat(start[3], start[3] + (end[3] - start[3]) * m_info.alphaVariance);
    for (int c = 0; c < 3; ++c) {
        p.colour[c] = RandomFloat(start[c], start[c] + (end[c] - start[c]) * m_info.colourVariance);
    }
    // Reaches the end colour just as the lifetime runs out: from 1 to 0 over 2 seconds is -0.5 per
    // second.
    for (int c = 0; c < 4; ++c) p.colourStep[c] = (end[c] - p.colour[c]) / p.lifetime;
    p.sprite = m_sprite;
    SetDrawPosition(p);
    ++m_count;
}

void ParticleEmitter::Render() {
    const int previousMode = m_painter->SetBlendMode(m_blendMode);
    const int width = m_painter->GetWidth();
    const int height = m_painter->GetHeight();
    for (int i = 0; i < m_count;) {
        const Particle& p = m_particles[i];
        const int x = p.drawX, y = p.drawY, w = p.sprite.width, h = p.sprite.height;
        // A particle beyond an edge is removed for good, even if its path would have led back.
        if (x < -w || y < -h || x > width || y > height) {
            RemoveParticle(i);
            continue;
        }
        const Rect rect{x, y, x + w, y + h};
        m_painter->Invalidate(&rect, nullptr);
        const uint32_t tint = ColourByte(p.colour[3]) << 24 | ColourByte(p.colour[0]) << 16 |
                              ColourByte(p.colour[1]) << 8 | ColourByte(p.colour[2]);
        m_painter->DrawTintedTexture(nullptr, x, y, tint, &p.sprite);
        ++i;
    }
    m_painter->SetBlendMode(previousMode);
}

uint8_t ParticleEmitter::SetBlendMode(uint8_t mode) {
    return std::exchange(m_blendMode, mode);
}

int ParticleEmitter::SetValue(int value) {
    return std::exchange(m_value, value);
}
