// The landscape's four material layers and their splat-weighted blend,
// shared by the terrain shading and the virtual texture's page fill so a
// page holds exactly the albedo the direct path would compute.

const vec3 kGrass = vec3(0.15, 0.35, 0.10);
const vec3 kDirt = vec3(0.40, 0.30, 0.15);
const vec3 kRock = vec3(0.45, 0.42, 0.38);
const vec3 kSnow = vec3(0.90, 0.92, 0.95);

// False where the weights sum to nothing: the caller picks another rule.
bool SplatAlbedo(vec4 w, out vec3 albedo) {
    float total = w.r + w.g + w.b + w.a;
    albedo = vec3(0.0);
    if (total <= 0.001) return false;
    albedo = (w.r * kGrass + w.g * kDirt + w.b * kRock + w.a * kSnow) / total;
    return true;
}
