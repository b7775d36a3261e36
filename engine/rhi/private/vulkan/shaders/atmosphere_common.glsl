// The planet model the four atmosphere tables share: Rayleigh and Mie
// scattering over a spherical planet, no absorbing layer.

const float PI = 3.14159265359;
const float kPlanetRadius = 6371000.0;
const float kAtmosphereRadius = 6471000.0;
const vec3 kBetaR = vec3(5.5e-6, 13.0e-6, 22.4e-6);
const float kBetaM = 21e-6;
const float kRayleighHeight = 7994.0;
const float kMieHeight = 1200.0;
const float kMieG = 0.76;
const float kIsotropicPhase = 0.0795774683;

float RaySphereExit(vec3 origin, vec3 dir, float radius) {
    float a = dot(dir, dir);
    float b = 2.0 * dot(origin, dir);
    float c = dot(origin, origin) - radius * radius;
    float d = b * b - 4.0 * a * c;
    if (d < 0.0) return -1.0;
    return (-b + sqrt(d)) / (2.0 * a);
}

float RaySphereEnter(vec3 origin, vec3 dir, float radius) {
    float a = dot(dir, dir);
    float b = 2.0 * dot(origin, dir);
    float c = dot(origin, origin) - radius * radius;
    float d = b * b - 4.0 * a * c;
    if (d < 0.0) return -1.0;
    return (-b - sqrt(d)) / (2.0 * a);
}

float RayleighPhase(float c) { return 0.0596831 * (1.0 + c * c); }

float MiePhase(float c, float g) {
    float g2 = g * g;
    return (1.0 - g2) / (4.0 * PI * pow(1.0 + g2 - 2.0 * g * c, 1.5));
}
