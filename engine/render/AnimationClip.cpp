/*
 * Turns a JSON asset into a clip and interpolates its keys. Load finds and parses the asset, then
 * FromJson walks the tracks and passes each channel through ReadKeys, which checks the keys and
 * raises one running last-key time shared by the whole clip. That time becomes the default length
 * and the lower bound for a given one. Sample relies on what ReadKeys enforces: a channel's times
 * strictly rise.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>

#include "engine/assets/FieldReader.h"
#include "engine/assets/Resources.h"

namespace engine {

using nlohmann::json;

namespace {

// A null channel gives an empty list and leaves lastTime alone, so a track may key just some of
// its channels.
std::vector<AnimationKey> ReadKeys(FieldReader& track, const char* channel, float& lastTime) {
  const json& raw = track.Raw(channel);
  std::vector<AnimationKey> keys;
  if (raw.is_null()) return keys;
  auto fail = [&](size_t i, std::string_view what) {
    track.Invalid(std::string(channel) + "/" + std::to_string(i), what);
  };
  if (!raw.is_array() || raw.empty()) track.Fail(channel, "a non-empty array of keys [seconds, x, y, z]");
  for (size_t i = 0; i < raw.size(); ++i) {
    const json& k = raw[i];
    if (!k.is_array() || k.size() != 4 || !std::all_of(k.begin(), k.end(), [](const json& v) { return v.is_number(); }))
      fail(i, "expected a key [seconds, x, y, z]");
    const std::string at = std::string(channel) + "/" + std::to_string(i);
    AnimationKey key{track.Number(at, k[0]), {track.Number(at, k[1]), track.Number(at, k[2]), track.Number(at, k[3])}};
    if (key.time < 0) fail(i, "a key's time must not be negative");
    // Equal times are refused too: Sample divides by the gap between neighbouring keys.
    if (!keys.empty() && key.time <= keys.back().time) fail(i, "keys must rise in time");
    keys.push_back(key);
  }
  // Times rise, so the last key is the latest; back() needs the non-empty check above.
  lastTime = std::max(lastTime, keys.back().time);
  return keys;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const json& j, const std::string& file) {
  FieldReader root(j, file + ": /");
  auto clip = std::make_shared<AnimationClip>();
  float lastKey = 0.0f;
  const json& tracks = root.Raw("tracks");
  if (!tracks.is_array() || tracks.empty()) root.Fail("tracks", "a non-empty array of tracks");
  for (size_t i = 0; i < tracks.size(); ++i) {
    FieldReader t(tracks[i], file + ": /tracks/" + std::to_string(i));
    AnimationTrack track;
    t.Read("target", track.target);
    track.position = ReadKeys(t, "position", lastKey);
    track.rotation = ReadKeys(t, "rotation", lastKey);
    track.scale = ReadKeys(t, "scale", lastKey);
    if (track.position.empty() && track.rotation.empty() && track.scale.empty())
      t.Invalid("", "a track needs \"position\", \"rotation\" or \"scale\" keys");
    t.CheckAllRead();
    clip->tracks_.push_back(std::move(track));
  }
  // Set before the read, so a file without "length" keeps the last key's time.
  clip->length_ = lastKey;
  root.Read("length", clip->length_);
  if (clip->length_ < lastKey)
    root.Invalid("length", "is shorter than the last key (" + std::to_string(lastKey) + " s)");
  root.Read("loop", clip->loop_);
  if (clip->loop_ && clip->length_ <= 0) root.Invalid("loop", "a looping clip needs a length above 0");
  root.CheckAllRead();
  return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
  if (!Resources::Exists(path, ".json"))
    throw AssetError("animation clip \"" + std::string(path) + "\" not found (looked for " + std::string(path) +
                     ".json in the assets folder)");
  const json* j = Resources::LoadJson(path);
  if (!j) throw AssetError(std::string(path) + ".json: not valid JSON");
  return FromJson(*j, std::string(path) + ".json");
}

glm::vec3 AnimationClip::Sample(const std::vector<AnimationKey>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The early returns leave a time between the first and last key, so next is neither begin nor
  // end and next - 1 exists. With keys at 0 s and 2 s, time 0.5 gives a mix factor of 0.25.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

}  // namespace engine
