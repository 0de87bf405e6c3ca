#pragma once

namespace platform {

/// The device's haptic feedback. Phones map the two kinds to their haptic
/// engine; the desktop build rumbles the first game controller, if any.
class Haptics {
 public:
  enum class Kind { Selection, Vibration };

  virtual ~Haptics() = default;
  /// One pulse of `kind`; nothing is queued or repeated.
  virtual void Play(Kind kind) = 0;
  /// Prepares / releases the haptic engine on platforms that keep one.
  virtual void Prepare() {}
  virtual void Release() {}

  /// The backend installed with SetCurrent (the session installs the desktop one);
  /// throws std::logic_error when none is.
  static Haptics& Current();
  /// Not owned; null uninstalls it.
  static void SetCurrent(Haptics* haptics);
  static bool HasCurrent();
};

/// Rumbles the first plugged-in game controller (SDL); silent without one.
class DesktopHaptics : public Haptics {
 public:
  ~DesktopHaptics() override;
  void Play(Kind kind) override;
  void Release() override;

 private:
  bool OpenController();
  void* controller_ = nullptr;  // SDL_GameController*
  bool subsystemTried_ = false;
  bool subsystemReady_ = false;
};

}  // namespace platform
