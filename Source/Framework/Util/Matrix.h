#pragma once

namespace Kit {

// A 3x3 float matrix, row-major; points are columns (x, y, 1).
struct Matrix3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    void LoadIdentity();
    // this * other
    Matrix3 Multiply(const Matrix3& other) const;
    // No division by the third row.
    void TransformPoint(float x, float y, float& outX, float& outY) const;
    void TransformVector(float x, float y, float z, float& outX, float& outY, float& outZ) const;

    static Matrix3 Translation(float tx, float ty);
    static Matrix3 Rotation(float radians);
    static Matrix3 Scaling(float sx, float sy);
};

// A matrix whose operations multiply a new matrix on the left, so each applies
// after everything already in it.
struct Transform2D : Matrix3 {
    void Translate(float tx, float ty);
    void Rotate(float radians);
    void Scale(float sx, float sy);
};

// A 2-D transform that stays in a cheap simple form (translate only, rotate about a
// pre-translated point, or scale) as long as it can and becomes a matrix only when
// it must. Drawing code reads the simple fields for its fast paths.
class Transform {
public:
    Transform2D matrix;
    bool needsRebuild = true;
    bool isComplex = false;
    bool hasRotation = false;
    bool hasScale = false;
    float preTranslateX = 0;
    float preTranslateY = 0;
    float postTranslateX = 0;
    float postTranslateY = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0;

    void Translate(float tx, float ty);
    void RotateRadians(float angle);
    void RotateDegrees(float degrees);
    void Scale(float sx, float sy);
    void MakeComplex();
    // Brings the matrix up to date without leaving the simple form.
    const Transform2D& GetMatrix();
};

// A fraction kept reduced by its greatest common divisor.
struct Ratio {
    int numerator = 1;
    int denominator = 1;

    Ratio() = default;
    Ratio(int n, int d) { Set(n, d); }
    // Stores n/d reduced; 0/0 leaves the ratio as 0/1.
    void Set(int n, int d);
    bool LessThan(const Ratio& other) const {
        return static_cast<long long>(numerator) * other.denominator <
               static_cast<long long>(other.numerator) * denominator;
    }
    bool operator==(const Ratio& o) const { return numerator == o.numerator && denominator == o.denominator; }
};

} // namespace Kit
