#version 450
// Ages, respawns and moves the GPU particle pool under its emitters.

layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

struct Particle {
    vec4 positionAge;
    vec4 velocityLife;
    vec4 color;
    vec4 sizeRotAlive;
};

struct Emitter {
    vec3 emitterOrigin;
    float gravity;
    vec3 emitterSize;
    float drag;
    vec3 attractorPos;
    float attractorStrength;
    vec3 coneAxis;
    float coneAngle;
    float curlStrength;
    float speedMin;
    float speedMax;
    uint emitterShape;
    uint modeFlags;
    uint colorStart;
    uint colorEnd;
    float sizeStart;
    float sizeEnd;
    uint particleStart;
    uint particleCount;
    float lifetime;
};

layout(std430, set = 0, binding = 0) buffer ParticleBuffer { Particle buf[]; };
layout(std430, set = 0, binding = 2) readonly buffer EmitterBuffer { Emitter emitterBuf[]; };

layout(push_constant) uniform SimParams {
    float deltaTime;
    uint particleCount;
    uint frameSeed;
    uint emitterCount;
} sim;

float hash11(uint x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return float(x) / 4294967296.0;
}

float vhash(vec3 c) {
    ivec3 i = ivec3(floor(c));
    return hash11(uint((i.x * 73856093) ^ (i.y * 19349663) ^ (i.z * 83492791)));
}

float vnoise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    vec3 u = f * f * (3.0 - 2.0 * f);
    float n000 = vhash(i), n100 = vhash(i + vec3(1, 0, 0)), n010 = vhash(i + vec3(0, 1, 0)), n110 = vhash(i + vec3(1, 1, 0));
    float n001 = vhash(i + vec3(0, 0, 1)), n101 = vhash(i + vec3(1, 0, 1)), n011 = vhash(i + vec3(0, 1, 1)), n111 = vhash(i + vec3(1, 1, 1));
    return mix(mix(mix(n000, n100, u.x), mix(n010, n110, u.x), u.y), mix(mix(n001, n101, u.x), mix(n011, n111, u.x), u.y), u.z);
}

vec3 curlNoise(vec3 p) {
    const float e = 0.35;
    vec3 o2 = vec3(31.4, 17.7, 9.2), o3 = vec3(-8.3, 21.1, -44.6);
    float pxy = vnoise(p + vec3(0, e, 0)) - vnoise(p - vec3(0, e, 0));
    float pxz = vnoise(p + vec3(0, 0, e)) - vnoise(p - vec3(0, 0, e));
    float pyx = vnoise(p + o2 + vec3(e, 0, 0)) - vnoise(p + o2 - vec3(e, 0, 0));
    float pyz = vnoise(p + o2 + vec3(0, 0, e)) - vnoise(p + o2 - vec3(0, 0, e));
    float pzx = vnoise(p + o3 + vec3(e, 0, 0)) - vnoise(p + o3 - vec3(e, 0, 0));
    float pzy = vnoise(p + o3 + vec3(0, e, 0)) - vnoise(p + o3 - vec3(0, e, 0));
    return vec3(pzy - pyz, pxz - pzx, pyx - pxy) / 0.7;
}

vec3 emitterSpawnOffset(uint idx, uint seed, Emitter em) {
    if (em.emitterShape == 0u) return vec3(0.0);
    float h0 = hash11(idx * 19349663u + seed);
    float h1 = hash11(idx * 83492791u + seed * 7u + 11u);
    float h2 = hash11(idx * 2654435761u + seed * 13u + 23u);
    vec3 r = 2.0 * vec3(h0, h1, h2) - 1.0;
    if (em.emitterShape == 1u) {
        float h3 = hash11(idx * 40503u + seed * 17u + 5u);
        return normalize(r + 1e-4) * em.emitterSize * pow(h3, 1.0 / 3.0);
    }
    return r * em.emitterSize;
}

vec3 launchVelocity(uint idx, uint seed, Emitter em) {
    float h0 = hash11(idx * 2654435761u + seed);
    float h1 = hash11(idx * 40503u + seed * 19349663u + 7u);
    float h2 = hash11(idx * 83492791u + seed * 13u + 23u);
    float cosT = mix(cos(em.coneAngle), 1.0, h0);
    float sinT = sqrt(max(0.0, 1.0 - cosT * cosT));
    float phi = 6.28318530718 * h1;
    vec3 local = vec3(sinT * cos(phi), cosT, sinT * sin(phi));
    vec3 axis = normalize(em.coneAxis);
    vec3 up0 = abs(axis.y) < 0.99 ? vec3(0, 1, 0) : vec3(1, 0, 0);
    vec3 t = normalize(cross(up0, axis));
    vec3 b = cross(axis, t);
    return (t * local.x + axis * local.y + b * local.z) * mix(em.speedMin, em.speedMax, h2);
}

vec3 emberRamp(float t) {
    const vec3 c0 = vec3(1.7, 1.55, 1.05), c1 = vec3(1.6, 0.85, 0.22), c2 = vec3(1.05, 0.24, 0.06), c3 = vec3(0.16, 0.02, 0.01);
    if (t < 0.3) return mix(c0, c1, t / 0.3);
    if (t < 0.65) return mix(c1, c2, (t - 0.3) / 0.35);
    return mix(c2, c3, (t - 0.65) / 0.35);
}

void main() {
    uint idx = gl_GlobalInvocationID.x;
    if (idx >= sim.particleCount) return;
    Particle p = buf[idx];
    if (p.sizeRotAlive.z < 0.5) return;
    uint e = 0u;
    for (uint i = 0u; i < sim.emitterCount; ++i) {
        if (idx >= emitterBuf[i].particleStart && idx < emitterBuf[i].particleStart + emitterBuf[i].particleCount) {
            e = i;
            break;
        }
    }
    Emitter em = emitterBuf[e];
    float dt = sim.deltaTime;
    float age = p.positionAge.w + dt;
    float life = p.velocityLife.w;
    vec3 pos = p.positionAge.xyz;
    vec3 vel = p.velocityLife.xyz;
    if (age >= life) {
        pos = em.emitterOrigin + emitterSpawnOffset(idx, sim.frameSeed, em);
        age -= life;
        vel = launchVelocity(idx, sim.frameSeed, em);
    }
    vel.y += em.gravity * dt;
    if (em.curlStrength > 0.0) {
        vec3 np = pos * 0.6 + vec3(0.0, float(sim.frameSeed) * dt * 0.5, 0.0);
        vel += curlNoise(np) * em.curlStrength * dt;
    }
    if (em.attractorStrength != 0.0) {
        vec3 to = em.attractorPos - pos;
        float d2 = dot(to, to);
        vel += to * inversesqrt(max(d2, 1e-4)) * (em.attractorStrength / (d2 + 0.5)) * dt;
    }
    vel *= 1.0 - em.drag * dt;
    pos += vel * dt;
    float t = clamp(age / max(life, 1e-4), 0.0, 1.0);
    if ((em.modeFlags & 1u) != 0u) {
        p.color = mix(unpackUnorm4x8(em.colorStart), unpackUnorm4x8(em.colorEnd), t);
    } else {
        p.color = vec4(emberRamp(t), 1.0 - t);
    }
    if ((em.modeFlags & 2u) != 0u) {
        p.sizeRotAlive.x = mix(em.sizeStart, em.sizeEnd, t);
    } else {
        p.sizeRotAlive.x = p.sizeRotAlive.w * (1.0 - 0.6 * t * t);
    }
    p.positionAge = vec4(pos, age);
    p.velocityLife = vec4(vel, life);
    buf[idx] = p;
}
