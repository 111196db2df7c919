/*
 * Checks the 3x3 matrix and the two transforms built on it by sending points through them and
 * comparing results worked out by hand. Operations compose to the left, so the latest call acts
 * last on a point. Transform keeps separate parts (rotation, scale, translations) while they can
 * express the result, and sets isComplex once it has to hold a full matrix. The tests therefore
 * check both which form is in use and that GetMatrix gives the right product in either.
 */
#include "Framework/Util/Matrix.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

// The tolerance is absolute and applies to each element; a failure names its element, for example
// m02 for row 0, column 2.
void ExpectMatrixNear(const Matrix3& actual, const Matrix3& expected) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-5f) << "m" << i << j;
}

const float kDegrees30 = 30 * 3.1415927f / 180.0f;

// Point (1, 1) is scaled to (3, 4) and then moved to (4, 6). The other order would give (6, 12),
// so the numbers tell the two apart.
TEST(MatrixTest, MultiplyPutsThisOnTheLeft) {
    // T(1,2) * S(3,4) scales first, then translates.
    Matrix3 m = Matrix3::Translation(1, 2).Multiply(Matrix3::Scaling(3, 4));
    float x, y;
    m.TransformPoint(1, 1, x, y);
    EXPECT_FLOAT_EQ(x, 4);
    EXPECT_FLOAT_EQ(y, 6);
}

// Fixes the sign of the angle: a positive quarter turn takes (1, 0) to (0, -1). The tolerance is
// needed because the cosine of a float half pi is not exactly zero.
TEST(MatrixTest, RotationTurnsXAxisTowardsNegativeY) {
    float x, y;
    Matrix3::Rotation(3.1415927f / 2).TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, 0, 1e-6f);
    EXPECT_NEAR(y, -1, 1e-6f);
}

TEST(MatrixTest, Transform2DAppliesEachOperationAfterThePrevious) {
    Transform2D t;
    t.Scale(2, 3);
    t.Translate(10, 20);
    float x, y;
    t.TransformPoint(1, 1, x, y);
    EXPECT_FLOAT_EQ(x, 12);
    EXPECT_FLOAT_EQ(y, 23);
    float z;
    // The third input is 0, so the translation drops out and only the scale is left: x is 2, not
    // 12.
    t.TransformVector(1, 1, 0, x, y, z);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(z, 0);
}

TEST(TransformTest, NewTransformIsIdentity) {
    Transform t;
    ExpectMatrixNear(t.GetMatrix(), Matrix3());
    EXPECT_FALSE(t.isComplex);
}

// The earlier translation is turned along with the point: (1, 0) moves to (6, 0), and the quarter
// turn takes that to (0, -6).
TEST(TransformTest, TranslateThenRotateStaysSimple) {
    Transform t;
    t.Translate(5, 0);
    t.RotateDegrees(90);
    EXPECT_FALSE(t.isComplex);
    EXPECT_TRUE(t.hasRotation);
    float x, y;
    t.GetMatrix().TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, 0, 1e-5f);
    EXPECT_NEAR(y, -6, 1e-5f);
    EXPECT_FALSE(t.isComplex); // GetMatrix does not change the form
}

// A translation made after a rotation must not be turned, so it is kept apart in postTranslateX:
// (1, 0) turns to (0, -1) and then moves to (5, -1).
TEST(TransformTest, RotateThenTranslateKeepsTranslationLast) {
    Transform t;
    t.RotateDegrees(90);
    t.Translate(5, 0);
    EXPECT_FLOAT_EQ(t.postTranslateX, 5);
    float x, y;
    t.GetMatrix().TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, 5, 1e-5f);
    EXPECT_NEAR(y, -1, 1e-5f);
}

TEST(TransformTest, RotateThenScaleBecomesMatrix) {
    Transform t;
    t.RotateDegrees(30);
    t.Scale(2, 2);
    EXPECT_TRUE(t.isComplex);
    ExpectMatrixNear(t.GetMatrix(), Matrix3::Scaling(2, 2).Multiply(Matrix3::Rotation(kDegrees30)));
}

TEST(TransformTest, ScaleThenRotateBecomesMatrix) {
    Transform t;
    t.Scale(2, 3);
    t.RotateDegrees(30);
    EXPECT_TRUE(t.isComplex);
    ExpectMatrixNear(t.GetMatrix(), Matrix3::Rotation(kDegrees30).Multiply(Matrix3::Scaling(2, 3)));
}

// A negative factor leads to the matrix form except for the plain x mirror (-1, 1), while unequal
// or zero factors stay simple. The matrix is compared in both forms, since the choice of form must
// not change the result.
TEST(TransformTest, ScaleFormTable) {
    struct Case {
        float sx, sy;
        bool staysSimple;
    };
    const Case cases[] = {
        {-1, 1, true}, // mirror of the unit scale
        {-2, 1, false}, {1, -1, false}, {2, 0.5f, true}, {0, 0, true},
    };
    for (const Case& c : cases) {
        Transform t;
        t.Scale(c.sx, c.sy);
        EXPECT_EQ(!t.isComplex, c.staysSimple) << c.sx << "," << c.sy;
        ExpectMatrixNear(t.GetMatrix(), Matrix3::Scaling(c.sx, c.sy));
    }
}

TEST(TransformTest, MirrorTwiceGoesToMatrix) {
    Transform t;
    t.Scale(-1, 1);
    t.Scale(-1, 1); // scaleX * sx is +1 now: no longer a mirror of a unit scale
    // The product is the identity, yet the flag stays set: it tells how the transform is held, not
    // what it does.
    EXPECT_TRUE(t.isComplex);
    ExpectMatrixNear(t.GetMatrix(), Matrix3());
}

// The translation made first has to be scaled too: (1, 1) goes to (4, 5) and then to (8, 10).
TEST(TransformTest, TranslateThenScaleBecomesMatrix) {
    Transform t;
    t.Translate(3, 4);
    t.Scale(2, 2);
    EXPECT_TRUE(t.isComplex);
    ExpectMatrixNear(t.GetMatrix(), Matrix3::Scaling(2, 2).Multiply(Matrix3::Translation(3, 4)));
}

TEST(TransformTest, ScaleThenTranslateStaysSimpleWithPostTranslation) {
    Transform t;
    t.Scale(2, 3);
    t.Translate(10, 20);
    t.Scale(2, 1); // factors keep accumulating after the post-translation
    EXPECT_FALSE(t.isComplex);
    EXPECT_FLOAT_EQ(t.scaleX, 4);
    float x, y;
    // x is 1 * 4 + 10 = 14 and y is 1 * 3 + 20 = 23. The second scale joins the first one and
    // leaves the 10 alone; in matrix form it would multiply the translation as well.
    t.GetMatrix().TransformPoint(1, 1, x, y);
    EXPECT_FLOAT_EQ(x, 14); // post-translation stays applied last
    EXPECT_FLOAT_EQ(y, 23);
}

TEST(TransformTest, MatrixFormMultipliesEveryLaterOperation) {
    Transform t;
    t.Translate(3, 4);
    t.Scale(2, 2);
    t.Translate(1, 1);
    t.RotateRadians(0.5f);
    // Written with the latest operation leftmost, so it reads in the reverse order of the calls
    // above.
    Matrix3 expected = Matrix3::Rotation(0.5f)
                           .Multiply(Matrix3::Translation(1, 1))
                           .Multiply(Matrix3::Scaling(2, 2))
                           .Multiply(Matrix3::Translation(3, 4));
    ExpectMatrixNear(t.GetMatrix(), expected);
}

TEST(TransformTest, GetMatrixFollowsLaterSimpleChanges) {
    Transform t;
    t.Translate(1, 2);
    // The result is dropped on purpose: the call is made so that a matrix kept from it would show
    // up as a stale (1, 2) below instead of (2, 4).
    t.GetMatrix();
    t.Translate(1, 2);
    ExpectMatrixNear(t.GetMatrix(), Matrix3::Translation(2, 4));
}

} // namespace
} // namespace Kit
