/*
 * Passes one registry to the static Register function of ten component classes. Names and fields
 * are bound inside each class, so a new field needs no change here, while a new class in this list
 * needs its include and call.
 */
#include "game/camera/RegisterCamera.h"

#include "engine/core/Registry.h"
#include "game/camera/CameraBaseFOV.h"
#include "game/camera/CameraEffector.h"
#include "game/camera/CameraFrustum.h"
#include "game/camera/CameraPlacement.h"
#include "game/camera/Follow.h"
#include "game/camera/FollowPlayer.h"
#include "game/camera/GameFader.h"
#include "game/camera/ImgFxBlit.h"
#include "game/camera/ImgFxPostprocess.h"
#include "game/camera/ImgFxT5Blit.h"

namespace game {

void RegisterCamera(engine::Registry& r) {
  FollowPlayer::Register(r);
  Follow::Register(r);
  CameraBaseFOV::Register(r);
  CameraFrustum::Register(r);
  CameraPlacement::Register(r);
  CameraEffector::Register(r);
  GameFader::Register(r);
  ImgFxPostprocess::Register(r);
  ImgFxBlit::Register(r);
  ImgFxT5Blit::Register(r);
}

}  // namespace game
