#pragma once
// Random shapes, noise, forces and gradient sampling used by the VFX emitter
// modules. Every random draw is one Rand01 on the caller's generator.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

// The top 24 bits of one draw as a fraction in [0, 1).
float Rand01(std::mt19937& rng);
glm::vec3 VfxRandomUnitVector(std::mt19937& rng);
glm::vec3 VfxRandomPointInShell(std::mt19937& rng, float inner, float outer);
glm::vec3 VfxRandomPointInDisc(std::mt19937& rng, float radius);
float VfxHashNoise(const glm::vec3& p, float scale, uint32_t seed, uint32_t component);
glm::vec3 VfxCurlNoise(const glm::vec3& p, float scale, uint32_t seed);
glm::vec3 VfxAttractForce(const glm::vec3& p, const glm::vec3& target, float strength, float radius);
glm::vec3 VfxVortexForce(const glm::vec3& p, const glm::vec3& axis, const glm::vec3& point, float strength,
                             float radius);
glm::vec4 VfxSampleColorGradient(const std::vector<float>& times, const std::vector<glm::vec4>& values, float x);
float VfxSampleScalarGradient(const std::vector<float>& times, const std::vector<glm::vec4>& values, float x);

}  // namespace zorv::rhi
