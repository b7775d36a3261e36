// Shared by the probe trace and the probe-volume compute passes: the ray set
// and the octahedral mapping of the atlases (same maths as DDGIMath.cpp).
const uint kDDGIRays = 64u;
const uint kDDGIProbes = 256u;

vec3 SphericalFibonacci(uint i, uint n) {
    float fi = float(i);
    float phi = 6.2831855 * fract(fi * 0.618034);
    float cosTheta = 1.0 - (2.0 * fi + 1.0) / float(n);
    float sinTheta = sqrt(clamp(1.0 - cosTheta * cosTheta, 0.0, 1.0));
    return vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
}

// sign() of 0 is 0, which would fold the axis directions of the lower half onto the centre.
vec2 SignNotZero(vec2 v) { return vec2(v.x >= 0.0 ? 1.0 : -1.0, v.y >= 0.0 ? 1.0 : -1.0); }

vec2 OctEncode(vec3 d) {
    vec3 n = d / max(abs(d.x) + abs(d.y) + abs(d.z), 1e-12);
    vec2 o = n.z >= 0.0 ? n.xy : (1.0 - abs(n.yx)) * SignNotZero(n.xy);
    return o * 0.5 + 0.5;
}

vec3 OctDecode(vec2 uv) {
    vec2 e = uv * 2.0 - 1.0;
    vec3 v = vec3(e, 1.0 - abs(e.x) - abs(e.y));
    if (v.z < 0.0) v.xy = (1.0 - abs(v.yx)) * SignNotZero(v.xy);
    return normalize(v);
}

ivec3 ProbeCellOf(uint probe) { return ivec3(int(probe % 8u), int((probe / 8u) % 4u), int(probe / 32u)); }

// Normalised coordinate of a direction inside a probe cell's tile.
vec2 ProbeUV(ivec3 c, vec3 dir, float res, float tile, vec2 atlas) {
    vec2 o = OctEncode(dir);
    return vec2(float(c.x + 8 * c.y) * tile + 1.0 + o.x * res, float(c.z) * tile + 1.0 + o.y * res) / atlas;
}
