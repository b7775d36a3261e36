#pragma once
// The backend's result check: a result other than VK_SUCCESS is logged as
// "Vulkan error {} at {}:{}" in "Rendering" and reported to the caller.

#include <string_view>

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

// The source path from the repository root on ("engine/rhi/..."), so log lines
// do not depend on where the checkout lives.
constexpr std::string_view TrimSourcePath(std::string_view path) {
    size_t pos = path.rfind("engine/");
    return pos == std::string_view::npos ? path : path.substr(pos);
}

// True when result is VK_SUCCESS; otherwise logs the result check line.
bool CheckVkResult(VkResult result, const char* file, int line);

}  // namespace zorv::rhi::vulkan

#define ZORV_VK_CHECK(expr) ::zorv::rhi::vulkan::CheckVkResult((expr), __FILE__, __LINE__)
