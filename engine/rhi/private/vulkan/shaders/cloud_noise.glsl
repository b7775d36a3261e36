// The cloud layer's density field (heights 18 to 40), shared by the sky dome
// and the cloud shadows of the meshlet resolve.

float CloudHash(vec3 p) {
    vec3 q = fract(p * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float CloudNoise(vec3 p) {
    vec3 c = floor(p);
    vec3 f = fract(p);
    vec3 w = f * f * (3.0 - 2.0 * f);
    float n000 = CloudHash(c + vec3(0, 0, 0)), n100 = CloudHash(c + vec3(1, 0, 0));
    float n010 = CloudHash(c + vec3(0, 1, 0)), n110 = CloudHash(c + vec3(1, 1, 0));
    float n001 = CloudHash(c + vec3(0, 0, 1)), n101 = CloudHash(c + vec3(1, 0, 1));
    float n011 = CloudHash(c + vec3(0, 1, 1)), n111 = CloudHash(c + vec3(1, 1, 1));
    float x00 = mix(n000, n100, w.x), x10 = mix(n010, n110, w.x);
    float x01 = mix(n001, n101, w.x), x11 = mix(n011, n111, w.x);
    return mix(mix(x00, x10, w.y), mix(x01, x11, w.y), w.z);
}

float CloudFbm(vec3 p) {
    float s = 0.0, a = 0.5, n = 0.0;
    for (int i = 0; i < 3; ++i) {
        s += a * CloudNoise(p);
        n += a;
        p *= 2.07;
        a *= 0.5;
    }
    return s / n;
}

float CloudDensity(vec3 p, float coverage) {
    float base = CloudFbm(p * 0.045);
    float h = (p.y - 18.0) / 22.0;
    float grad = smoothstep(0.0, 0.28, h) * smoothstep(1.0, 0.55, h);
    return clamp((base - (1.0 - coverage)) * grad * 4.6, 0.0, 1.0);
}
