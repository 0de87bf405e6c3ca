/*
 * Advances a clip's clock and writes the sampled pose to the objects its tracks name. SetClip
 * resolves the tracks once into handles, Update moves the time, and Sample pairs tracks with
 * handles by index.
 */
#include "engine/render/AnimationPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void AnimationPlayer::SetClip(std::shared_ptr<const AnimationClip> clip) {
  clip_ = std::move(clip);
  targets_.clear();
  time_ = 0.0f;
  playing_ = false;
  if (!clip_) return;
  for (const auto& track : clip_->Tracks()) {
    SceneObject* target = &Object();
    if (!track.target.empty()) {
      Transform* found = GetTransform().Find(track.target);
      target = found ? &found->Object() : nullptr;
      if (!found)
        Log::Error("render: \"" + Object().Name() + "\": the animation animates \"" + track.target +
                   "\", which is not a child of it; the track is left out");
    }
    // Added even when null, so that each index in targets_ still matches its track.
    targets_.emplace_back(target);
  }
}

void AnimationPlayer::Play() {
  time_ = 0.0f;
  playing_ = clip_ != nullptr;
}

void AnimationPlayer::Stop() {
  playing_ = false;
  time_ = 0.0f;
}

void AnimationPlayer::Sample() {
  if (!clip_) return;
  const auto& tracks = clip_->Tracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    SceneObject* target = targets_[i].Get();
    if (!target) continue;
    Transform& t = target->GetTransform();
    const AnimationTrack& track = tracks[i];
    if (!track.position.empty()) t.SetLocalPosition(AnimationClip::Sample(track.position, time_));
    if (!track.rotation.empty()) t.SetLocalEulerAngles(AnimationClip::Sample(track.rotation, time_));
    if (!track.scale.empty()) t.SetLocalScale(AnimationClip::Sample(track.scale, time_));
  }
}

void AnimationPlayer::Start() {
  if (playOnStart) Play();
}

void AnimationPlayer::Update() {
  if (!playing_ || !clip_) return;
  time_ += Time::DeltaTime() * speed;
  const float length = clip_->Length();
  if (clip_->Loops()) {
    // fmod keeps the sign of the time, so playing backwards needs the shift below: −0.25 s in a 1
    // s clip becomes 0.75 s.
    time_ = std::fmod(time_, length);
    if (time_ < 0) time_ += length;
  } else if (time_ >= length) {
    // Stopping exactly at the length lets the Sample below write the final pose.
    time_ = length;
    playing_ = false;
  }
  Sample();
}

}  // namespace engine
