// The renderer other libraries see: each of its setters, queries and frame
// lists reaches the state of the core it owns, before and after Initialize.

#include <set>

#include "RendererTestSupport.h"

using namespace zorv;
using namespace zorv::test;

// The facade is only constructed here, so this pins what a caller may do before Initialize: Core()
// already returns a live object, setters write into it, and queries answer with their empty
// values.
TEST_F(RendererTest, BeforeInitializeTheSettersReachTheCoreAndTheQueriesGiveNothing) {
    rhi::Renderer facade;
    rhi::RendererCore& core = facade.Core();
    // Comparing addresses rather than values shows both names refer to one object, so a setting
    // written through either is seen by the other.
    EXPECT_EQ(&facade.settings, &core.settings);
    EXPECT_FALSE(facade.IsInitialized());

    // The argument does not switch the tier itself: mobileTierActive ends up true for both values.
    // It is stored inverted in mobileRadiantOff, so false gives true and true gives false.
    facade.SetMobileTier(false);
    EXPECT_TRUE(core.mobileTierActive);
    EXPECT_TRUE(core.mobileRadiantOff);
    facade.SetMobileTier(true);
    EXPECT_TRUE(core.mobileTierActive);
    EXPECT_FALSE(core.mobileRadiantOff);
    facade.SetAppleCaps(true);
    EXPECT_TRUE(core.appleCaps);

    // The two queries signal nothing differently: a handle is 0, while an id is kInvalidId,
    // because 0 can be an index into the texture table.
    EXPECT_EQ(facade.TextureHandle(0), 0u);
    for (rhi::BuiltinTexture which : {rhi::BuiltinTexture::Checker, rhi::BuiltinTexture::DetailNormal,
                                      rhi::BuiltinTexture::Orm, rhi::BuiltinTexture::ParallaxHeight,
                                      rhi::BuiltinTexture::HairGradient, rhi::BuiltinTexture::GrassGradient})
        EXPECT_EQ(facade.BuiltinTextureId(which), rhi::kInvalidId) << static_cast<int>(which);
}

TEST_F(RendererTest, AfterInitializeTheQueriesAndFrameListsAreTheCores) {
    rhi::Renderer facade;
    facade.Core().enableValidation = true;
    ASSERT_TRUE(facade.Initialize(Window().GetSDLWindow(), static_cast<uint32_t>(Window().GetPixelWidth()),
                                  static_cast<uint32_t>(Window().GetPixelHeight())));
    const rhi::RendererCore& core = facade.Core();
    EXPECT_TRUE(facade.IsInitialized());
    EXPECT_EQ(facade.DisplayWidth(), static_cast<uint32_t>(Window().GetPixelWidth()));
    EXPECT_EQ(facade.DisplayHeight(), static_cast<uint32_t>(Window().GetPixelHeight()));

    struct Case {
        rhi::BuiltinTexture which;
        // A pointer to member lets each row name a core field, which the loop reads with
        // core.*c.id.
        uint32_t rhi::RendererCore::*id;
    };
    const Case cases[] = {
        {rhi::BuiltinTexture::Checker, &rhi::RendererCore::ptCheckerTextureId},
        {rhi::BuiltinTexture::DetailNormal, &rhi::RendererCore::ptNormalTextureId},
        {rhi::BuiltinTexture::Orm, &rhi::RendererCore::ptOrmTextureId},
        {rhi::BuiltinTexture::ParallaxHeight, &rhi::RendererCore::parallaxHeightTextureId},
        {rhi::BuiltinTexture::HairGradient, &rhi::RendererCore::hairGradientTextureId},
        {rhi::BuiltinTexture::GrassGradient, &rhi::RendererCore::grassGradientTextureId},
    };
    // Equal ids collapse in the set, so its final size matches the number of cases only if no two
    // built-ins share a texture.
    std::set<uint32_t> ids;
    for (const Case& c : cases) {
        const uint32_t id = facade.BuiltinTextureId(c.which);
        EXPECT_EQ(id, core.*c.id) << static_cast<int>(c.which);
        // This must be an ASSERT: the next line indexes textureTable with id, and kInvalidId would
        // read past its end.
        ASSERT_LT(id, core.textureTable.size()) << static_cast<int>(c.which);
        EXPECT_EQ(facade.TextureHandle(id), reinterpret_cast<uint64_t>(core.textureTable[id].set));
        EXPECT_NE(facade.TextureHandle(id), 0u) << static_cast<int>(c.which);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), std::size(cases));
    // The table's size is the first index out of range, so this checks the exact bound.
    EXPECT_EQ(facade.TextureHandle(static_cast<uint32_t>(core.textureTable.size())), 0u);
    EXPECT_EQ(facade.TextureHandle(rhi::kInvalidId), 0u);

    // A frame through the narrow face: the debug line handed over is drawn and
    // consumed, and the camera position is the view's.
    core::World world;
    const glm::vec3 eye{1.0f, 3.0f, -5.0f};
    const rhi::FrameView view = TestFrameView(world, eye, glm::vec3(0.0f),
                                              float(facade.DisplayWidth()) / float(facade.DisplayHeight()));
    // The list is returned by reference, so the push lands in the core's own debugLines; it has to
    // happen before the frame that draws it.
    facade.DebugLines().push_back({glm::vec3(0.0f), glm::vec3(1.0f), glm::vec4(1.0f)});
    EXPECT_EQ(core.debugLines.size(), 1u);
    facade.BeginFrame();
    facade.DrawScene(view);
    facade.EndFrame();
    EXPECT_TRUE(facade.DebugLines().empty());
    EXPECT_EQ(facade.CameraPosition(), eye);
    EXPECT_EQ(&facade.EffectDraws(), &core.effectDraws);
    facade.Shutdown();
    EXPECT_FALSE(facade.IsInitialized());
}
