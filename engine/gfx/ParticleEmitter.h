// ParticleEmitter: a 2D particle source made by Painter::CreateParticleEmitter.
// It spawns up to 500 sprites, each flying with its own speed, gravity,
// radial and tangential acceleration and fading from a start colour to an end
// colour over its lifetime. Its owner moves and fires it, calls Update(dt)
// once per frame and then Render(), inside the painter's scene; Render queues
// one tinted sprite per particle.
#pragma once

#include <cstdint>

#include "engine/gfx/Quad.h"

class Painter;

// The parameter block: 104 bytes of 32-bit little-endian fields in this order.
struct ParticleInfo {
    uint32_t reserved;
    int32_t emissionRate;      // particles per second
    float lifetime;            // seconds of emission after Fire; -1 = endless
    float lifeMin, lifeMax;    // a particle's lifetime in seconds
    float direction;           // radians; 0 points up (y grows downward)
    float spread;              // width of the emission cone, centred on direction
    int32_t relative;          // turn the direction by the emitter's movement
    float speedMin, speedMax;  // pixels per update
    float gravityMin, gravityMax;
    float radialMin, radialMax;
    float tangentialMin, tangentialMax;
    float startColour[4];  // red, green, blue, alpha, each 0 to 1
    float endColour[4];
    float alphaVariance;   // 0 to 1
    float colourVariance;  // 0 to 1
};
static_assert(sizeof(ParticleInfo) == 104);

struct Particle {
    Quad sprite;
    int32_t drawX, drawY;  // truncated location minus the hot spot
    float x, y;
    float velocityX, velocityY;
    float gravity, radial, tangential;
    float colour[4];
    float colourStep[4];  // per second
    float age;
    float lifetime;
};

class ParticleEmitter {
public:
    static constexpr int kMaxParticles = 500;
    static constexpr float kStopped = -2.0f;
    static constexpr float kEndless = -1.0f;

    ParticleEmitter(Painter* painter, const void* info, uint32_t length, const Quad& sprite,
                    int hotSpotX, int hotSpotY);
    virtual ~ParticleEmitter() = default;

    virtual void Release();
    virtual void Stop(int kill);
    virtual void MoveTo(float x, float y, int moveParticles);
    virtual void Fire();
    virtual void FireAt(float x, float y);
    virtual void Update(float dt);
    virtual void Render();
    virtual const ParticleInfo& GetInfo() const { return m_info; }
    virtual int GetParticleCount() const { return m_count; }
    virtual float GetAge() const { return m_age; }
    virtual uint8_t GetBlendMode() const { return m_blendMode; }
    virtual int GetValue() const { return m_value; }
    virtual uint8_t SetBlendMode(uint8_t mode);
    virtual int SetValue(int value);

    const Particle& GetParticle(int index) const { return m_particles[index]; }

private:
    void Emit();
    void InvalidateParticle(const Particle& particle);
    void RemoveParticle(int index);
    void SetDrawPosition(Particle& particle) const;

    Painter* m_painter;
    Quad m_sprite;
    int m_value = 0;
    int m_hotSpotX;
    int m_hotSpotY;
    ParticleInfo m_info{};
    uint8_t m_blendMode = 1;
    float m_previousX = 0, m_previousY = 0;
    float m_x = 0, m_y = 0;
    Particle m_particles[kMaxParticles]{};
    int m_count = 0;
    float m_residue = 0;
    float m_age = kStopped;
};

// Null for a null info or sprite, a length of 0, or a sprite without a
// texture or with a non-positive size.
ParticleEmitter* NewParticleEmitter(Painter* painter, const void* info, uint32_t length,
                                    const Quad* sprite, int hotSpotX, int hotSpotY);
