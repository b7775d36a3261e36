#pragma once
// Small source models of the shapes artists bring that the level reads or
// refuses: glTF 1.0 text, primitives that are not triangles, values that are
// not finite, morph targets, and hand-written FBX files that state their unit
// and place a skinned mesh with rotated nodes.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "GltfTestModel.h"

namespace zorv::test {

inline std::vector<uint8_t> FloatBytes(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

inline const std::vector<float> kTrianglePositions{0, 0, 0, 1, 0, 0, 0, 1, 0};

// A glTF 2.0 mesh of one primitive of `mode` (4 triangles, 1 lines, 0 points)
// over `positions`, its buffer embedded; with `target`, one morph target moving them.
inline std::string ShapeGltf(int mode, const std::vector<float>& positions, const std::vector<float>& target = {}) {
    std::vector<float> all = positions;
    all.insert(all.end(), target.begin(), target.end());
    const std::vector<uint8_t> bytes = FloatBytes(all);
    const size_t count = positions.size() / 3, length = positions.size() * sizeof(float);
    std::string accessors = R"({"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(count) + R"(, "type": "VEC3"})";
    std::string views = R"({"buffer": 0, "byteLength": )" + std::to_string(length) + "}";
    std::string targets;
    if (!target.empty()) {
        accessors += R"(, {"bufferView": 1, "componentType": 5126, "count": )" + std::to_string(count) + R"(, "type": "VEC3"})";
        views += R"(, {"buffer": 0, "byteOffset": )" + std::to_string(length) + R"(, "byteLength": )" + std::to_string(length) + "}";
        targets = R"(, "targets": [{"POSITION": 1}])";
    }
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": "Shape"}],
 "meshes": [{"name": "Shape", "primitives": [{"attributes": {"POSITION": 0}, "mode": )" +
           std::to_string(mode) + targets + R"(}]}],
 "accessors": [)" + accessors + R"(], "bufferViews": [)" + views + R"(],
 "buffers": [{"byteLength": )" + std::to_string(bytes.size()) + R"(, "uri": "data:application/octet-stream;base64,)" +
           Base64(bytes) + R"("}]})";
}

// A glTF 2.0 triangle in the binary container, its buffer the container's own chunk.
inline std::string TriangleGlb() {
    const std::vector<uint8_t> bytes = FloatBytes(kTrianglePositions);
    std::string json = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}],
 "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36}]})";
    json.append((4 - json.size() % 4) % 4, ' ');
    const auto word = [](size_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                           static_cast<char>((v >> 24) & 0xFF)};
    };
    return "glTF" + word(2) + word(12 + 8 + json.size() + 8 + bytes.size()) + word(json.size()) + "JSON" + json +
           word(bytes.size()) + std::string("BIN\0", 4) + std::string(bytes.begin(), bytes.end());
}

inline std::string InfinitePositionGltf() {
    const float inf = std::numeric_limits<float>::infinity();
    return ShapeGltf(4, {0, 0, 0, inf, 0, 0, 0, 1, 0});
}

// A glTF 1.0 triangle whose buffer is the file `bufferUri` beside it (1.0 keeps
// its buffers in an object by id); the version written as text or as a number.
inline std::string Gltf1Triangle(const std::string& bufferUri, bool versionAsNumber) {
    return std::string(R"({"asset": {"version": )") + (versionAsNumber ? "1" : "\"1.0\"") + R"(},
 "scene": "scene0", "scenes": {"scene0": {"nodes": ["node0"]}}, "nodes": {"node0": {"meshes": ["mesh0"]}},
 "meshes": {"mesh0": {"primitives": [{"attributes": {"POSITION": "positions"}, "mode": 4}]}},
 "accessors": {"positions": {"bufferView": "view0", "byteOffset": 0, "componentType": 5126, "count": 3, "type": "VEC3"}},
 "bufferViews": {"view0": {"buffer": "triangle", "byteOffset": 0, "byteLength": 36, "target": 34962}},
 "buffers": {"triangle": {"uri": ")" + bufferUri + R"(", "byteLength": 36, "type": "arraybuffer"}}})";
}

inline void WriteGltf1Triangle(const std::filesystem::path& path, const std::string& bufferName, bool versionAsNumber) {
    std::ofstream(path, std::ios::binary) << Gltf1Triangle(bufferName, versionAsNumber);
    const std::vector<uint8_t> bytes = FloatBytes(kTrianglePositions);
    std::ofstream(path.parent_path() / bufferName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An OBJ triangle written in UTF-16, which the reader turns into no meshes at all.
inline std::string Utf16Obj() {
    const std::string text = "o tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

inline std::string FbxHeader(double unitScaleFactor) {
    return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
           "GlobalSettings:  {\n\tVersion: 1000\n\tProperties70:  {\n\t\tP: \"UnitScaleFactor\", \"double\", \"Number\", \"\"," +
           std::to_string(unitScaleFactor) + "\n\t}\n}\n";
}

// A post 1 wide and 2.7 tall in its own units, on an object scaled by 100, in
// a file that states centimetres: 2.7 m tall, as exported by the most common
// 3D package with its default settings.
inline std::string CentimetreFbx() {
    return FbxHeader(1.0) + R"(Objects:  {
	Geometry: 100, "Geometry::Post", "Mesh" {
		Vertices: *12 {
			a: 0,0,0,1,0,0,1,2.7,0,0,2.7,0
		}
		PolygonVertexIndex: *4 {
			a: 0,1,2,-4
		}
		GeometryVersion: 124
	}
	Model: 200, "Model::Post", "Mesh" {
		Version: 232
		Properties70:  {
			P: "Lcl Scaling", "Lcl Scaling", "", "A",100,100,100
		}
	}
}
Connections:  {
	C: "OO",200,0
	C: "OO",100,200
}
)";
}

// A skinned body 1 wide and 2 tall along its own z (up in the package that
// wrote it), standing along +y once its node's rotation of -90 degrees about x
// is applied; its bone sits 1 up under an armature node turned the same way.
// The cluster binds the mesh in the bone's space (1 below it), as exporters
// write it. In metres.
inline std::string RotatedSkinnedFbx() {
    return FbxHeader(100.0) + R"(Objects:  {
	Geometry: 100, "Geometry::Body", "Mesh" {
		Vertices: *12 {
			a: 0,0,0,1,0,0,1,0,2,0,0,2
		}
		PolygonVertexIndex: *4 {
			a: 0,1,2,-4
		}
		GeometryVersion: 124
	}
	Model: 200, "Model::Body", "Mesh" {
		Version: 232
		Properties70:  {
			P: "Lcl Rotation", "Lcl Rotation", "", "A",-90,0,0
		}
	}
	Model: 300, "Model::Armature", "Null" {
		Version: 232
		Properties70:  {
			P: "Lcl Rotation", "Lcl Rotation", "", "A",-90,0,0
		}
	}
	Model: 310, "Model::Spine", "LimbNode" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A",0,0,1
		}
	}
	NodeAttribute: 400, "NodeAttribute::Spine", "LimbNode" {
		TypeFlags: "Skeleton"
	}
	Deformer: 500, "Deformer::Skin", "Skin" {
		Version: 101
	}
	Deformer: 600, "SubDeformer::Spine", "Cluster" {
		Version: 100
		Indexes: *4 {
			a: 0,1,2,3
		}
		Weights: *4 {
			a: 1,1,1,1
		}
		Transform: *16 {
			a: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,-1,1
		}
		TransformLink: *16 {
			a: 1,0,0,0,0,0,-1,0,0,1,0,0,0,1,0,1
		}
	}
}
Connections:  {
	C: "OO",200,0
	C: "OO",100,200
	C: "OO",300,0
	C: "OO",310,300
	C: "OO",400,310
	C: "OO",500,100
	C: "OO",600,500
	C: "OO",310,600
}
)";
}

}  // namespace zorv::test
