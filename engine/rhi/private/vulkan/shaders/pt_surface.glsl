// The hit record the path tracer's surface rays return; member order and types
// are shared by the ray generation and the closest-hit stage.
struct Surface {
    vec3 pos;
    vec3 normal;
    vec3 albedo;
    vec3 emissive;
    float metallic;
    float roughness;
    float transmission;
    float ior;
    float clearcoat;
    float thinFilm;
    vec3 tangent;
    float anisotropy;
    float frontFace;
    float subsurface;
    float hair;
    float cloth;
    float eye;
    float dispersion;
    vec2 uv;
    float hitT;  // < 0: the ray missed
};
