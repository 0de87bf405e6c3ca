#pragma once

namespace engine {

/// Lets templates carry "Canvas", "RectTransform", "CanvasGroup", "Image",
/// "TextLabel", "Button" and "Slider". Call once before loading any template.
///
/// Fields (all optional; colours "#rrggbb(aa)" or [r, g, b(, a)]):
///   Canvas: "mode" "screen" | "world", "referenceResolution" [w, h], "match" 0..1,
///     "sortOrder", "planeDistance", "camera" (path of the UI camera's object from
///     the template's root; screen canvases only)
///   RectTransform: "anchorMin", "anchorMax", "pivot", "position" (anchored), "size" (size delta)
///   CanvasGroup: "alpha" 0..1, "input" true | false
///   Image: "sprite" (resource path; a missing file is an error line and the image
///     draws nothing), "color"
///   TextLabel: "text", "font" (resource path), "fontSize", "color", "align" "left" |
///     "center" | "right", "verticalAlign" "top" | "middle" | "bottom", "outline", "outlineColor"
///   Button: "pressedTint"
///   Slider: "value" 0..1, "fill" (path of the fill's object from the slider's object)
void RegisterUiComponents();

}  // namespace engine
