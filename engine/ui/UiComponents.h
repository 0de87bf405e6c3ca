#pragma once

namespace engine {

/// Lets templates carry "Canvas", "RectTransform", "CanvasGroup", "Image",
/// "TextLabel", "Button" and "Slider". Call once before loading any template.
void RegisterUiComponents();

}  // namespace engine
