// Matrix helpers against hand-worked examples.
#include <gtest/gtest.h>

#include <cmath>

#include "device_scores/scene_math.h"

namespace {

using korvandd::SceneVector;

void ExpectMatrix(const D3DMATRIX& m, const float (&want)[16], float tolerance = 1e-5f) {
  const float* got = &m._11;
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(got[i], want[i], tolerance) << "_" << (i / 4 + 1) << (i % 4 + 1);
  }
}

SceneVector Transform(const SceneVector& v, const D3DMATRIX& m) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41,
          v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
          v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43};
}

TEST(SceneMath, RotationsTurnRowVectorsCounterClockwise) {
  D3DMATRIX z, x;
  korvandd::SetRotationZ(z, 1.5707964f);
  korvandd::SetRotationX(x, 1.5707964f);
  // A quarter turn about z takes x to y; about x it takes y to z.
  SceneVector p = Transform({1, 0, 0}, z);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  p = Transform({0, 1, 0}, x);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(p.z, 1, 1e-6);
  ExpectMatrix(z, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(SceneMath, ProductAppliesTheSecondMatrixFirstAndMayOverwriteEither) {
  D3DMATRIX scale, move, out;
  korvandd::SetIdentity(scale);
  scale._11 = scale._22 = scale._33 = 10.0f;
  korvandd::SetIdentity(move);
  move._41 = -5.0f;
  move._42 = 1.0f;
  korvandd::MultiplyMatrix(out, move, scale);  // scale first, then move
  SceneVector p = Transform({1, 1, 1}, out);
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.y, 11.0f);
  EXPECT_FLOAT_EQ(p.z, 10.0f);

  D3DMATRIX aliased = scale;
  korvandd::MultiplyMatrix(aliased, move, aliased);
  ExpectMatrix(aliased, {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, -5, 1, 0, 1});
  aliased = move;
  korvandd::MultiplyMatrix(aliased, aliased, scale);
  ExpectMatrix(aliased, {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, -5, 1, 0, 1});
}

TEST(SceneMath, ViewMatrixLooksFromTheEyeAtTheTarget) {
  D3DMATRIX m;
  // Eye on the negative z axis looking at the origin, y up: a plain move by 5.
  ASSERT_EQ(korvandd::SetViewMatrix(m, {0, 0, -5}, {0, 0, 0}, {0, 1, 0}), S_OK);
  ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1});

  // The scene's first eye: the target lands on the view axis at the eye's distance.
  const SceneVector eye{-2.828427f, 3.0f, -2.828427f};
  ASSERT_EQ(korvandd::SetViewMatrix(m, eye, {0, 0, 0}, {0, 1, 0}), S_OK);
  SceneVector target = Transform({0, 0, 0}, m);
  EXPECT_NEAR(target.x, 0, 1e-5);
  EXPECT_NEAR(target.y, 0, 1e-5);
  EXPECT_NEAR(target.z, 5.0f, 1e-5);  // sqrt(2 x 8 + 9)
  SceneVector above = Transform({0, 1, 0}, m);
  EXPECT_GT(above.y, 0.0f) << "up stays up";
}

TEST(SceneMath, ViewMatrixFallsBackWhenUpRunsAlongTheView) {
  struct {
    const char* name;
    SceneVector eye, target, up;
    float want[16];
  } cases[] = {
      // Looking along z with up along z: the y axis takes over.
      {"falls back to y",
       {0, 0, 0},
       {0, 0, 1},
       {0, 0, 2},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      // Looking straight down with up down: y is the view itself, z takes over.
      {"falls back to z",
       {0, 5, 0},
       {0, 0, 0},
       {0, -1, 0},
       {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 5, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    D3DMATRIX m;
    ASSERT_EQ(korvandd::SetViewMatrix(m, c.eye, c.target, c.up), S_OK);
    ExpectMatrix(m, c.want);
  }
}

TEST(SceneMath, RefusedMatricesAreLeftUntouched) {
  D3DMATRIX m;
  float* cells = &m._11;
  for (int i = 0; i < 16; ++i) cells[i] = 7.0f;
  EXPECT_EQ(korvandd::SetViewMatrix(m, {1, 2, 3}, {1, 2, 3}, {0, 1, 0}), E_INVALIDARG);
  EXPECT_EQ(korvandd::SetProjectionMatrix(m, 1.57f, 1, 10, 10.005f), E_INVALIDARG);
  EXPECT_EQ(korvandd::SetProjectionMatrix(m, 0.0f, 1, 1, 100), E_INVALIDARG);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cells[i], 7.0f) << i;
}

TEST(SceneMath, ProjectionOfTheScene) {
  D3DMATRIX m;
  ASSERT_EQ(korvandd::SetProjectionMatrix(m, 1.57f, 1, 1, 100), S_OK);
  const float c = std::cos(0.785f) / std::sin(0.785f);  // about 1.0008
  const float q = 100.0f / 99.0f;
  ExpectMatrix(m, {c, 0, 0, 0, 0, c, 0, 0, 0, 0, q, 1, 0, 0, -q, 0});
  ASSERT_EQ(korvandd::SetProjectionMatrix(m, 1.0f, 0.75f, 2, 12), S_OK);
  EXPECT_NEAR(m._11, 0.75f * 1.8304877f, 1e-5);
  EXPECT_NEAR(m._43, -1.2f * 2, 1e-5);
}

}  // namespace
