#pragma once
#include <cstdint>

// Result codes of the display layer. They keep the numbers of the DirectDraw and
// Direct3D result codes they stand for, so that messages, logs and settings read
// the same as ever. GetDirectXErrorName (StringUtil.h) names exactly these codes.
namespace Kit {

constexpr uint32_t MakeDDResult(uint32_t code) {
    return 0x88760000u | code;
}

constexpr uint32_t DD_OK = 0;

// Codes shared with the system's own result codes.
constexpr uint32_t DDERR_GENERIC = 0x80004005u;
constexpr uint32_t DDERR_UNSUPPORTED = 0x80004001u;
constexpr uint32_t DDERR_INVALIDPARAMS = 0x80070057u;
constexpr uint32_t DDERR_OUTOFMEMORY = 0x8007000Eu; // named "E_OUTOFMEMORY"
constexpr uint32_t DDERR_NOTINITIALIZED = 0x800401F0u;

constexpr uint32_t DDERR_INVALIDMODE = MakeDDResult(120);
constexpr uint32_t DDERR_INVALIDOBJECT = MakeDDResult(130);
constexpr uint32_t DDERR_INVALIDPIXELFORMAT = MakeDDResult(145);
constexpr uint32_t DDERR_INVALIDRECT = MakeDDResult(150);
constexpr uint32_t DDERR_NO3D = MakeDDResult(170);
constexpr uint32_t DDERR_NOEXCLUSIVEMODE = MakeDDResult(225);
constexpr uint32_t DDERR_OUTOFVIDEOMEMORY = MakeDDResult(380);
constexpr uint32_t DDERR_SURFACEBUSY = MakeDDResult(430);
constexpr uint32_t DDERR_CANTLOCKSURFACE = MakeDDResult(435);
constexpr uint32_t DDERR_SURFACELOST = MakeDDResult(450);
constexpr uint32_t DDERR_TOOBIGSIZE = MakeDDResult(480);
constexpr uint32_t DDERR_UNSUPPORTEDFORMAT = MakeDDResult(510);
constexpr uint32_t DDERR_WASSTILLDRAWING = MakeDDResult(540);
constexpr uint32_t DDERR_NODIRECTDRAWHW = MakeDDResult(563);
constexpr uint32_t DDERR_NOTLOCKED = MakeDDResult(584);
constexpr uint32_t DDERR_WRONGMODE = MakeDDResult(587);

constexpr uint32_t D3DERR_INVALID_DEVICE = MakeDDResult(705);
constexpr uint32_t D3DERR_INITFAILED = MakeDDResult(706);
constexpr uint32_t D3DERR_TEXTURE_NO_SUPPORT = MakeDDResult(720);
constexpr uint32_t D3DERR_TEXTURE_CREATE_FAILED = MakeDDResult(721);
constexpr uint32_t D3DERR_TEXTURE_LOCK_FAILED = MakeDDResult(723);
constexpr uint32_t D3DERR_TEXTURE_LOAD_FAILED = MakeDDResult(725);
constexpr uint32_t D3DERR_SCENE_IN_SCENE = MakeDDResult(750);
constexpr uint32_t D3DERR_SCENE_NOT_IN_SCENE = MakeDDResult(751);
constexpr uint32_t D3DERR_SCENE_BEGIN_FAILED = MakeDDResult(752);
constexpr uint32_t D3DERR_SCENE_END_FAILED = MakeDDResult(753);

} // namespace Kit
