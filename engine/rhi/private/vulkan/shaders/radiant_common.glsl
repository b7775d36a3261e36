// The Radiant frame buffer (ray set, then the scene's entities) and the
// entities' distances in metres. A model of the form T R S takes the local
// point q to R S q, so q * scale is the point in the entity's unscaled frame:
// boxes and cylinders are measured there exactly; the sphere (an ellipsoid
// under uneven scale) keeps a bound by its smallest axis.

struct RadiantEntity {
    mat4 invModel;  // world to local
    uvec4 meshID;   // x: mesh ID
    vec4 scale;     // xyz: the model's axis scales
    vec4 albedo;    // rgb: base colour
};

float RadiantBoxSDF(vec3 p, vec3 h) {
    vec3 q = abs(p) - h;
    return length(max(q, vec3(0.0))) + min(max(q.x, max(q.y, q.z)), 0.0);
}

float RadiantCylinderSDF(vec3 p, float r, float hh) {
    vec2 d = vec2(length(p.xz) - r, abs(p.y) - hh);
    return length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0);
}

// Mesh 0 the cube, 1 the plane, 2 the sphere; every other mesh stands in as the cylinder.
float RadiantEntitySDF(RadiantEntity e, vec3 worldP) {
    vec3 q = (e.invModel * vec4(worldP, 1.0)).xyz;
    vec3 s = e.scale.xyz;
    uint id = e.meshID.x;
    if (id == 0u) return RadiantBoxSDF(q * s, vec3(0.5) * s);
    if (id == 1u) return RadiantBoxSDF(q * s, vec3(0.5, 0.01, 0.5) * s);
    if (id == 2u) return (length(q) - 0.5) * min(s.x, min(s.y, s.z));
    return RadiantCylinderSDF(q * s, 0.5 * min(s.x, s.z), 0.5 * s.y);
}
