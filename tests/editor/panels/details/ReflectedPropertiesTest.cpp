// Reflected properties: the widget each value kind gets, hidden and bounded
// properties, the JSON written for each kind, and reads of hostile values
// that must leave the object as it was.

#include <cmath>
#include <cstring>
#include <limits>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "editor/panels/details/ReflectedProperties.h"
#include "editor/shell/registry/TypeRegistry.h"
#include "tests/editor/panels/details/inspectors/InspectorFrames.h"
#include "world/ComponentTypeId.h"

namespace zorv::editor::test {
namespace {

using nlohmann::json;

// Drives the property functions over one struct whose fields cover numbers, a bool, vectors, an
// unknown kind and a hidden value. SampleType registers its description, and the tests pass the
// type id with a plain pointer, so the registered offsets and sizes decide which bytes are drawn,
// written or read. The drawing tests run in editor frames through ReflectedDraw, while the
// ReflectedJson tests call the writer and reader directly. Several defaults here double as
// expected values, so changing one changes what the tests must expect.
struct Sample {
    float drag = 1.5f;
    float bounded = 0.25f;
    int32_t count = -3;
    uint32_t items = 7;
    bool flag = true;
    glm::vec3 tint{0.1f, 0.2f, 0.3f};
    glm::vec3 lightColor{1.0f, 0.5f, 0.25f};
    glm::vec4 extent{1.0f, 2.0f, 3.0f, 4.0f};
    // Five floats take 20 bytes, yet SampleType registers them with the vec4 type id. Size as well
    // as type picks the widget: extent with its 16 bytes gets a ColorEdit, this gets a Drag.
    float wide[5] = {5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
    // Registered under Sample's own type id, which has no widget or JSON form, so it is shown as a
    // name with its 12 bytes and left out of the JSON.
    uint8_t mesh[12] = {};
    float secret = 42.0f;
};

// Must stay out of the registry: the tests use its id as the one that has no description.
struct Unregistered {
    float value = 0.0f;
};
struct AllHidden {
    float a = 0.0f;
};

// Leaves hidden, displayName and the bounds at their defaults for the caller to change. The size
// follows V unless it is given, as wide and Mesh need.
template <typename V>
PropertyInfo Prop(const char* name, size_t offset, uint64_t size = sizeof(V)) {
    PropertyInfo p;
    p.name = name;
    p.typeId = core::ComponentTypeId<V>();
    p.offset = offset;
    p.size = size;
    return p;
}

// The static initializer runs once per process, so tests can call this in any order without
// registering twice. It also registers AllHidden, so a test that uses AllHidden has to call
// SampleType first.
uint32_t SampleType() {
    static const uint32_t id = [] {
        TypeInfo t;
        t.name = "Sample";
        t.typeId = core::ComponentTypeId<Sample>();
        t.size = sizeof(Sample);
        PropertyInfo bounded = Prop<float>("bounded", offsetof(Sample, bounded));
        bounded.displayName = "Bounded";
        // Setting a maximum is what turns this float into a slider; drag, with no bound set, gets
        // a Drag.
        bounded.maximum = 1.0f;
        PropertyInfo secret = Prop<float>("secret", offsetof(Sample, secret));
        secret.hidden = 1;
        t.properties = {Prop<float>("drag", offsetof(Sample, drag)),
                        bounded,
                        Prop<int32_t>("count", offsetof(Sample, count)),
                        Prop<uint32_t>("items", offsetof(Sample, items)),
                        Prop<bool>("flag", offsetof(Sample, flag)),
                        Prop<glm::vec3>("tint", offsetof(Sample, tint)),
                        Prop<glm::vec3>("lightColor", offsetof(Sample, lightColor)),
                        Prop<glm::vec4>("extent", offsetof(Sample, extent)),
                        Prop<glm::vec4>("wide", offsetof(Sample, wide), sizeof(Sample::wide)),
                        Prop<Sample>("Mesh", offsetof(Sample, mesh), 12),
                        secret};
        EXPECT_TRUE(TypeRegistry::Instance().Register(t));
        TypeInfo hidden;
        hidden.name = "AllHidden";
        hidden.typeId = core::ComponentTypeId<AllHidden>();
        hidden.size = sizeof(AllHidden);
        hidden.properties = {Prop<float>("a", 0)};
        hidden.properties[0].hidden = 1;
        EXPECT_TRUE(TypeRegistry::Instance().Register(hidden));
        return t.typeId;
    }();
    return id;
}

// Searches the registered description, so tests use the offsets the registry holds. A misspelt
// name throws, since a reference cannot be null.
const PropertyInfo& Property(const char* name) {
    for (const PropertyInfo& p : TypeRegistry::Instance().FindById(SampleType())->properties)
        if (p.name == name) return p;
    throw std::logic_error(name);
}

class ReflectedDraw : public InspectorFrames {
protected:
    Sample sample;
    void SetUp() override {
        InspectorFrames::SetUp();
        draw = [this] { DrawReflectedProperties(gui, SampleType(), &sample); };
    }
};

TEST_F(ReflectedDraw, EachKindGetsItsWidgetAndHiddenPropertiesAreNotDrawn) {
    Step();
    const struct {
        const char* label;
        const char* kind;
    } rows[] = {{"drag", "Drag"},        {"Bounded", "Slider"},       {"count", "Drag"},     {"items", "Drag"},
                {"flag", "Checkbox"},    {"tint", "Drag"},            {"lightColor", "ColorEdit"},
                {"extent", "ColorEdit"} /* a 16-byte vec4, whatever its name */, {"wide", "Drag"}};
    for (const auto& row : rows) EXPECT_EQ(KindOf(row.label), row.kind) << row.label;
    EXPECT_EQ(KindOf("secret"), "");
    EXPECT_FALSE(Shows("secret"));
    const ui::TextCmd* mesh = FindText("Mesh  [12 bytes]");
    ASSERT_NE(mesh, nullptr) << "an unknown kind is named with its size";
    const ui::Color dim = gui.StyleColorOf(ui::StyleColor::TextDisabled);
    EXPECT_EQ(mesh->color.r, dim.r);
    EXPECT_EQ(mesh->color.a, dim.a);

    // An unregistered type draws nothing at all.
    Unregistered other;
    const size_t before = gui.drawList.commands.size();
    draw = nullptr;
    Step();
    const size_t bareCommands = gui.drawList.commands.size(), bareKinds = gui.itemKinds.size();  // the windows around it
    draw = [&] { DrawReflectedProperties(gui, core::ComponentTypeId<Unregistered>(), &other); };
    Step();
    EXPECT_LT(gui.drawList.commands.size(), before);
    EXPECT_EQ(gui.drawList.commands.size(), bareCommands);
    EXPECT_EQ(gui.itemKinds.size(), bareKinds);
}

TEST_F(ReflectedDraw, DragsSlidersAndUnsignedValuesWriteThroughWithinTheirRules) {
    // Floats move 0.1 per pixel: 1.5 + 30 * 0.1 = 4.5. Integers move 1 per pixel: items 2 + 5 = 7
    // and count -3 - 10 = -13. Dragging items by -50 would give -48, so 2 stays and no change is
    // reported.
    const struct {
        const char* property;
        const char* label;
        float dx;  // pixels moved while held
        float expected;
        bool changed;
    } cases[] = {{"drag", "drag", 30.0f, 4.5f, true},          // unbounded, 0.1 per pixel
                 {"bounded", "Bounded", 200.0f, 1.0f, true},   // a slider stops at its maximum
                 {"items", "items", -50.0f, 2.0f, false},      // unsigned: below zero keeps the value
                 {"items", "items", 5.0f, 7.0f, true},
                 {"count", "count", -10.0f, -13.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property + std::string(" by ") + std::to_string(c.dx));
        sample = Sample{};
        sample.items = 2;
        const PropertyInfo& p = Property(c.property);
        bool changed = false;
        // Collected with |= because the lambda can run for several frames, and a later frame
        // without a change must not erase an earlier true.
        draw = [&] { changed |= DrawReflectedProperty(gui, p, &sample); };
        Step();
        Drag(c.label, c.dx);
        const std::string name = c.property;
        // A name that is not listed falls through to count, so a case for another property needs
        // its own branch here.
        const float value = name == "drag"      ? sample.drag
                            : name == "bounded" ? sample.bounded
                            : name == "items"   ? static_cast<float>(sample.items)
                                                : static_cast<float>(sample.count);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST(ReflectedJson, EachKindIsWrittenInItsFormAndHiddenOnesAreLeftOut) {
    const Sample sample;
    json target = {{"keep", 1}};
    WriteReflectedProperties(SampleType(), &sample, "Sample", target);
    const json& s = target["Sample"];
    EXPECT_EQ(target["keep"], 1);
    EXPECT_TRUE(s["drag"].is_number_float());
    EXPECT_DOUBLE_EQ(s["drag"].get<double>(), 1.5);
    EXPECT_TRUE(s["count"].is_number_integer());
    EXPECT_EQ(s["count"].get<int>(), -3);
    EXPECT_TRUE(s["items"].is_number_unsigned());
    EXPECT_EQ(s["flag"], true);
    EXPECT_EQ(s["tint"].size(), 3u);
    // The float is widened, not rounded to a short decimal: 0.3f is about 0.30000001192 as a
    // double, so comparing with 0.3 would fail.
    EXPECT_DOUBLE_EQ(s["tint"][2].get<double>(), static_cast<double>(0.3f));
    EXPECT_EQ(s["extent"], json({1.0, 2.0, 3.0, 4.0}));
    EXPECT_FALSE(s.contains("Mesh")) << "unknown kinds are not written";
    EXPECT_FALSE(s.contains("secret"));

    // A type whose properties are all hidden stores null; an unknown one changes nothing.
    const AllHidden hidden;
    WriteReflectedProperties(core::ComponentTypeId<AllHidden>(), &hidden, "Hidden", target);
    EXPECT_TRUE(target["Hidden"].is_null());
    const json before = target;
    const Unregistered other;
    WriteReflectedProperties(core::ComponentTypeId<Unregistered>(), &other, "Other", target);
    EXPECT_EQ(target, before);
}

TEST(ReflectedJson, ARoundTripRestoresEveryPropertyAndHiddenOnesAreRead) {
    Sample written;
    written.drag = -2.0f;
    written.count = 12;
    // Above the int32_t limit of 2147483647, so a trip through a signed 32-bit value would not
    // bring it back.
    written.items = 4000000000u;
    written.flag = false;
    written.lightColor = {0.0f, 1.0f, 0.0f};
    written.extent = {9.0f, 8.0f, 7.0f, 6.0f};
    json doc = json::object();
    WriteReflectedProperties(SampleType(), &written, "Sample", doc);
    // The writer leaves hidden properties out, so the value is put in by hand; 7 differs from the
    // default 42, so a skipped read would show.
    doc["Sample"]["secret"] = 7.0;

    Sample read;
    ASSERT_TRUE(ReadReflectedProperties(SampleType(), "Sample", doc, &read));
    EXPECT_EQ(read.drag, -2.0f);
    EXPECT_EQ(read.count, 12);
    EXPECT_EQ(read.items, 4000000000u);
    EXPECT_FALSE(read.flag);
    EXPECT_EQ(read.lightColor, written.lightColor);
    EXPECT_EQ(read.extent, written.extent);
    EXPECT_EQ(read.secret, 7.0f) << "hidden properties are still read";
}

TEST(ReflectedJson, ShortVectorsAreIgnoredAndLongOnesGiveTheirFirstElements) {
    const struct {
        json value;
        glm::vec3 expected;
    } cases[] = {{json({1, 2}), {0.1f, 0.2f, 0.3f}},
                 {json({1, 2, 3, 4}), {1, 2, 3}},
                 {json("red"), {0.1f, 0.2f, 0.3f}},
                 {json::object(), {0.1f, 0.2f, 0.3f}}};
    for (const auto& c : cases) {
        Sample s;
        // This call takes the object that holds the property directly, without the "Sample" level.
        // It returns true even when the value is ignored, so true does not mean that the field was
        // changed.
        EXPECT_TRUE(ReadReflectedProperty(json{{"tint", c.value}}, Property("tint"), &s)) << c.value;
        EXPECT_EQ(s.tint, c.expected) << c.value;
    }
}

TEST(ReflectedJson, HostileValuesAreRefusedAndChangeNothing) {
    json huge = json::array();
    for (int i = 0; i < 100000; ++i) huge.push_back(i);
    // Type, range and finiteness can each cause a refusal: 2.5 is no integer, 1e20 does not fit
    // int32_t, and 5000000000 exceeds the uint32_t limit of 4294967295. A vector of full length
    // with a bad element is refused, unlike the short ones above, and the hidden secret is checked
    // as well.
    const struct {
        const char* key;
        json value;
    } cases[] = {{"count", "12"},
                 {"count", 2.5},
                 {"count", 1e20},
                 {"count", true},
                 {"items", -1},
                 {"items", 5000000000ll},
                 {"drag", std::numeric_limits<double>::quiet_NaN()},
                 {"drag", std::numeric_limits<double>::infinity()},
                 {"drag", huge},
                 {"drag", nullptr},
                 {"flag", 1},
                 {"tint", json({1, "two", 3})},
                 {"extent", json({1, 2, 3, std::numeric_limits<double>::quiet_NaN()})},
                 {"secret", json::object()}};
    for (const auto& c : cases) {
        // Valid values before and after the bad one must not land either.
        json source = {{"drag", 9.0}, {"items", 9}, {"tint", {9, 9, 9}}};
        // Replaces a valid entry when the key is drag, items or tint, and adds one otherwise. With
        // a bad count, a reader that stored values as it went would leave drag at 9, because drag
        // is registered before count.
        source[c.key] = c.value;
        const json doc = {{"Sample", source}};
        Sample s;
        const Sample original = s;
        std::string why;
        EXPECT_FALSE(ReadReflectedProperties(SampleType(), "Sample", doc, &s, &why)) << c.key << " " << c.value.dump().substr(0, 40);
        EXPECT_NE(why.find(c.key), std::string::npos) << why;
        // Comparing bytes covers the fields no case names too, such as wide and mesh.
        EXPECT_EQ(std::memcmp(&s, &original, sizeof(Sample)), 0) << c.key;
    }
    // Not an object under the key, no key, or an unknown type: false and nothing read.
    Sample s;
    const Sample original = s;
    std::string why;
    EXPECT_FALSE(ReadReflectedProperties(SampleType(), "Sample", json{{"Sample", huge}}, &s, &why));
    EXPECT_FALSE(why.empty());
    // Cleared so that the check below sees what the two absent cases write: a wrong kind of value
    // gives a reason, while a missing key or an unknown type gives false alone.
    why.clear();
    EXPECT_FALSE(ReadReflectedProperties(SampleType(), "Sample", json{{"Other", {{"drag", 1}}}}, &s, &why));
    EXPECT_FALSE(ReadReflectedProperties(core::ComponentTypeId<Unregistered>(), "Sample", json{{"Sample", json::object()}}, &s, &why));
    EXPECT_TRUE(why.empty()) << "absence is no error";
    EXPECT_EQ(std::memcmp(&s, &original, sizeof(Sample)), 0);
    EXPECT_TRUE(ReadReflectedProperties(core::ComponentTypeId<AllHidden>(), "Hidden", json{{"Hidden", nullptr}}, &s))
        << "what an all-hidden type writes reads back";
}

}  // namespace
}  // namespace zorv::editor::test
