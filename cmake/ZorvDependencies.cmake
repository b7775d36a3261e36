# Every third-party package the engine builds against, found once here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SDL3 REQUIRED CONFIG)
find_package(Vulkan REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
# TBB is the job system's peer in the benchmarks, and linked nowhere else.
if(ZORV_BUILD_BENCH)
  find_package(TBB REQUIRED CONFIG)
endif()
# Pak compression (LZ4 block API) and SHA-256 / Ed25519 (libsodium).
if(NOT TARGET PkgConfig::LZ4)
  pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
endif()
if(NOT TARGET PkgConfig::SODIUM)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
endif()
# The voice codec.
if(NOT TARGET PkgConfig::OPUS)
  pkg_check_modules(OPUS REQUIRED IMPORTED_TARGET opus)
endif()
# SHA-256 through libcrypto's EVP interface (it uses the CPU's SHA instructions).
if(NOT TARGET OpenSSL::Crypto)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
endif()
# ENet: only the network benchmark's baseline links it.
if(ZORV_BUILD_BENCH AND NOT TARGET PkgConfig::ENET)
  pkg_check_modules(ENET IMPORTED_TARGET libenet)
endif()
# Xlib: the platform library's X error handler, and the window tests, which
# hold one X connection so Xvfb does not reset between the windows a test
# process opens and closes.
find_package(X11 REQUIRED)
# Model import (Assimp) and image decoding (stb_image of libstb-dev) for the render assets.
if(NOT TARGET assimp::assimp)
  find_package(assimp REQUIRED)
endif()
if(NOT TARGET PkgConfig::STB)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()
# zlib (zlib1g-dev, which Assimp's own package needs): a binary FBX's compressed
# arrays are read a part at a time before the model is handed to Assimp.
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
# Physics (Bullet 3: BulletDynamics, BulletCollision, BulletSoftBody, LinearMath).
if(NOT TARGET PkgConfig::BULLET)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
endif()
# HTTP(S) client and the tests' local servers: cpp-httplib is a compiled library,
# so its users take the definitions of its pkg-config file.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
find_package(OpenSSL REQUIRED)
# ASTC texture cooking (astcenc); BC7 and ETC2 are the engine's own encoders.
if(NOT TARGET astcenc::astcenc-static)
  find_package(astcenc REQUIRED CONFIG)
endif()
# Solid geometry for the editor's mesh modelling (CGAL 5.5, header-only, on GMP and MPFR).
if(NOT TARGET CGAL::CGAL)
  set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
  find_package(CGAL REQUIRED CONFIG)
endif()
