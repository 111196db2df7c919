/*
 * Builds and combines 2-D transforms as 3x3 matrices, and reduces integer ratios. Transform2D
 * multiplies each new operation onto the left of its matrix. Transform first gathers operations in
 * plain fields, from which MakeComplex builds the matrix on demand; once isComplex is set,
 * operations go straight to the matrix instead.
 */
#include "Framework/Util/Matrix.h"

#include <cmath>

namespace Kit {

void Matrix3::LoadIdentity() {
    *this = Matrix3();
}

Matrix3 Matrix3::Multiply(const Matrix3& other) const {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
    return r;
}

void Matrix3::TransformPoint(float x, float y, float& outX, float& outY) const {
    outX = m[0][0] * x + m[0][1] * y + m[0][2];
    outY = m[1][0] * x + m[1][1] * y + m[1][2];
}

void Matrix3::TransformVector(float x, float y, float z, float& outX, float& outY, float& outZ) const {
    outX = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    outY = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    outZ = m[2][0] * x + m[2][1] * y + m[2][2] * z;
}

Matrix3 Matrix3::Translation(float tx, float ty) {
    Matrix3 r;
    r.m[0][2] = tx;
    r.m[1][2] = ty;
    return r;
}

// A positive angle turns the x axis towards negative y: counter-clockwise on a
// screen whose y grows downwards.
Matrix3 Matrix3::Rotation(float radians) {
    Matrix3 r;
    float c = std::cos(radians);
    float s = std::sin(radians);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix3 Matrix3::Scaling(float sx, float sy) {
    Matrix3 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    return r;
}

// Order matters: after Scale(2, 2), Translate(10, 0) takes x = 3 to 16, while the same calls the
// other way round take it to 26.
void Transform2D::Translate(float tx, float ty) {
    static_cast<Matrix3&>(*this) = Translation(tx, ty).Multiply(*this);
}

void Transform2D::Rotate(float radians) {
    static_cast<Matrix3&>(*this) = Rotation(radians).Multiply(*this);
}

void Transform2D::Scale(float sx, float sy) {
    static_cast<Matrix3&>(*this) = Scaling(sx, sy).Multiply(*this);
}

void Transform::Translate(float tx, float ty) {
    if (isComplex) {
        matrix.Translate(tx, ty);
        return;
    }
    needsRebuild = true;
    // A move made before any rotation or scale is kept apart from one made after it, because
    // MakeComplex applies the two on opposite sides of that step.
    if (hasRotation || hasScale) {
        postTranslateX += tx;
        postTranslateY += ty;
    } else {
        preTranslateX += tx;
        preTranslateY += ty;
    }
}

void Transform::RotateRadians(float angle) {
    if (isComplex) {
        matrix.Rotate(angle);
    } else if (hasScale) {
        // A simple form holds a rotation or a scale, not both, so the scale is first built into
        // the matrix and the rotation then applied on top.
        isComplex = true;
        MakeComplex();
        matrix.Rotate(angle);
    } else {
        rotation += angle;
        hasRotation = true;
        needsRebuild = true;
    }
}

void Transform::RotateDegrees(float degrees) {
    float radians = degrees * 3.1415927f / 180.0f;
    RotateRadians(radians);
}

void Transform::Scale(float sx, float sy) {
    if (isComplex) {
        matrix.Scale(sx, sy);
        return;
    }
    bool mirrorsUnitScale = scaleX * sx == -1.0f;
    bool staysSimple =
        !hasRotation && preTranslateX == 0 && preTranslateY == 0 && sy >= 0 && (sx >= 0 || mirrorsUnitScale);
    if (staysSimple) {
        scaleX *= sx;
        scaleY *= sy;
        hasScale = true;
        needsRebuild = true;
        return;
    }
    isComplex = true;
    MakeComplex();
    matrix.Scale(sx, sy);
}

void Transform::MakeComplex() {
    // In the complex form this flag must stay false: a rebuild would overwrite the accumulated
    // matrix with the simple fields, which no longer describe it.
    if (!needsRebuild)
        return;
    needsRebuild = false;
    static_cast<Matrix3&>(matrix) = Matrix3::Translation(preTranslateX, preTranslateY);
    if (hasScale) {
        // Scale sets hasScale only while the pre-translation is zero, so writing the diagonal
        // directly gives the same matrix as multiplying by a scaling.
        matrix.m[0][0] = scaleX;
        matrix.m[1][1] = scaleY;
    } else if (hasRotation) {
        matrix.Rotate(rotation);
    }
    if (postTranslateX != 0 || postTranslateY != 0)
        matrix.Translate(postTranslateX, postTranslateY);
}

const Transform2D& Transform::GetMatrix() {
    MakeComplex();
    return matrix;
}

void Ratio::Set(int n, int d) {
    if (n == 0 && d == 0) {
        // No ratio exists; keep a well-defined empty one instead of dividing by zero.
        numerator = 0;
        denominator = 1;
        return;
    }
    // Euclid's algorithm leaves the greatest common divisor in a: 640 and 480 give 160, so the
    // ratio becomes 4/3. With 0/0 handled above, a ends up nonzero and both divisions are defined;
    // 0/5 becomes 0/1 and 5/0 becomes 1/0.
    int a = n;
    int b = d;
    while (b != 0) {
        int r = a % b;
        a = b;
        b = r;
    }
    numerator = n / a;
    denominator = d / a;
}

} // namespace Kit
