// The per-tick animation digest over the live models.
#include "tests/features/interp/fi_fixture.h"

#include "features/interp/interp.h"

#include <cstdlib>
#include <vector>

namespace {

class FiDigest : public FiFixture {
protected:
    void SetUp() override {
        FiFixture::SetUp();
        saved_ = Ky3DModel;
        models_.assign(512, KY3DMODEL{});
        Ky3DModel = models_.data();
        setenv("JBX_FI_ANIMLOG", "1", 1); // read at the first digest
    }
    void TearDown() override {
        Ky3DModel = saved_;
        FiFixture::TearDown();
    }
    std::string digest(long tick) {
        testing::internal::CaptureStderr();
        jbx_fi_anim_digest(tick);
        return testing::internal::GetCapturedStderr();
    }
    KY3DMODEL* saved_ = nullptr;
    std::vector<KY3DMODEL> models_;
};

TEST_F(FiDigest, TheSameModelsGiveTheSameDigest) {
    EXPECT_EQ(digest(1), "[FI-ANIMLOG] tick=1 live=0 digest=811c9dc5\n");
    static int data;
    models_[3].vxmPtr = &data;
    models_[40].vxmPtr = &data;
    models_[40].motTime = 12.5f;
    const std::string a = digest(2);
    EXPECT_EQ(a.rfind("[FI-ANIMLOG] tick=2 live=2 digest=", 0), 0u) << a;
    EXPECT_EQ(digest(2), a);
    models_[40].pos.y = 1.0f;
    EXPECT_NE(digest(2), a);
}

} // namespace
