/*
 * Reads and checks the fields of the UI components in a template and returns, for each, a builder
 * that makes the component on an object. The builders capture the checked values by copy, so they
 * need nothing from the reader once a loader has returned. Canvas and Slider may add a second
 * step, `link`, which finds another object by path and so needs the objects to exist already. Bad
 * field values go to the reader as errors, while a path that leads to no fitting component is
 * logged at link time and the component gets null.
 */
#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/StringTable.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {

// The range test is negated so that NaN is rejected too, since both comparisons are false for it.
// 0 and 1 themselves pass.
void RequireShare(FieldReader& f, std::string_view key, float value) {
  if (!(value >= 0.0f && value <= 1.0f)) f.Invalid(key, "must lie between 0 and 1");
}

// The locals start at the same values as Canvas's own fields and overwrite them in the builder, so
// a default changed in one place must be changed in the other.
ComponentBuilder CanvasLoader(FieldReader& f) {
  Canvas::Mode mode = Canvas::Mode::ScreenSpace;
  glm::vec2 reference{720.0f, 1280.0f};
  float match = 0.0f, planeDistance = 100.0f;
  bool expand = false, onTop = false;
  int sortOrder = 0;
  std::string camera;
  f.ReadEnum("mode", mode, {{"screen", Canvas::Mode::ScreenSpace}, {"world", Canvas::Mode::WorldSpace}});
  f.Read("referenceResolution", reference);
  f.Read("match", match);
  f.Read("expand", expand);
  f.Read("onTop", onTop);
  f.Read("sortOrder", sortOrder);
  f.Read("planeDistance", planeDistance);
  f.Read("camera", camera);
  if (!(reference.x > 0 && reference.y > 0)) f.Invalid("referenceResolution", "both sides must be above 0");
  RequireShare(f, "match", match);
  if (expand && mode != Canvas::Mode::ScreenSpace) f.Invalid("expand", "only a screen canvas is scaled to the screen");
  if (onTop && mode != Canvas::Mode::WorldSpace) f.Invalid("onTop", "a screen canvas is always drawn over the scene");
  if (!(planeDistance > 0)) f.Invalid("planeDistance", "must be above 0");
  // Has tells a "camera" written as "" from one left out: the string is empty in both cases, but
  // only the first is an error.
  if (f.Has("camera")) {
    if (camera.empty()) f.Fail("camera", "the path of the UI camera's object from the template's root");
    if (mode != Canvas::Mode::ScreenSpace) f.Invalid("camera", "only a screen canvas is drawn through a UI camera");
    f.RequireObjectPath(camera);
  }
  // Copied now because the link step needs it for its error message after this loader has
  // returned.
  const std::string where = f.Where();
  ComponentBuilder builder{[=](SceneObject& o) {
                             auto& canvas = o.AddComponent<Canvas>();
                             canvas.mode = mode;
                             canvas.referenceResolution = reference;
                             canvas.match = match;
                             canvas.expand = expand;
                             canvas.onTop = onTop;
                             canvas.sortOrder = sortOrder;
                             canvas.planeDistance = planeDistance;
                           },
                           {}};
  if (!camera.empty())
    builder.link = [=](SceneObject& o, SceneObject& root) {
      // The path starts at the template's root, not at the canvas' object; a slider's fill is
      // looked up from the slider itself.
      Transform* target = root.GetTransform().Find(camera);
      Camera* c = target ? target->Object().GetComponent<Camera>() : nullptr;
      if (!c)
        Log::Error("ui: " + where + "/camera: \"" + camera + "\" has no Camera; the canvas is drawn in screen pixels");
      // Null is passed on as it is, which selects drawing in screen pixels. The component is used
      // unchecked, so the builder's first step must have run on this object.
      o.GetComponent<Canvas>()->SetCamera(c);
    };
  return builder;
}

ComponentBuilder RectTransformLoader(FieldReader& f) {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
  f.Read("anchorMin", anchorMin);
  f.Read("anchorMax", anchorMax);
  f.Read("pivot", pivot);
  f.Read("position", position);
  f.Read("size", size);
  // Equal anchors are fine and give a fixed size on that axis. An "anchorMin" of [0.6, 0.5] on its
  // own is rejected, because anchorMax stays at 0.5.
  if (anchorMin.x > anchorMax.x || anchorMin.y > anchorMax.y)
    f.Invalid("anchorMax", "must not lie left of or below \"anchorMin\"");
  return {[=](SceneObject& o) {
            auto& rect = o.AddComponent<RectTransform>();
            // Both anchors go in one call, so no layout in between mixes a new minimum with the
            // old maximum.
            rect.SetAnchors(anchorMin, anchorMax);
            rect.SetPivot(pivot);
            // This is the size delta, not the final size. In a parent 720 wide with x anchors 0
            // and 1, a size x of -40 gives a width of 680, and the default of 100 gives 820.
            rect.SetSizeDelta(size);
            rect.SetAnchoredPosition(position);
          },
          {}};
}

ComponentBuilder CanvasGroupLoader(FieldReader& f) {
  float alpha = 1.0f;
  bool input = true;
  f.Read("alpha", alpha);
  f.Read("input", input);
  // SetAlpha would clamp a bad value silently, so this check is what gets it reported.
  RequireShare(f, "alpha", alpha);
  return {[=](SceneObject& o) {
            auto& group = o.AddComponent<CanvasGroup>();
            group.SetAlpha(alpha);
            group.SetInputEnabled(input);
          },
          {}};
}

ComponentBuilder ImageLoader(FieldReader& f) {
  glm::vec4 color{1.0f};
  std::string path;
  f.Read("color", color);
  f.Read("sprite", path);
  if (f.Has("sprite") && path.empty()) f.Fail("sprite", "the resource path of a PNG sprite");
  // Stays in the "none" state without a path, which shows a plain rectangle; a failed load gives
  // "missing", which draws nothing.
  Sprite sprite;
  if (!path.empty()) {
    // A sprite that cannot be loaded is reported by the assets, once, and draws nothing.
    sprite = Sprite::Load(path);
  }
  // The sprite is loaded once above and copied into each image, so making more objects does not
  // ask for the file again.
  return {[=](SceneObject& o) {
            auto& image = o.AddComponent<Image>();
            image.SetColor(color);
            image.SetSprite(sprite);
          },
          {}};
}

ComponentBuilder TextLabelLoader(FieldReader& f) {
  std::string text, fontPath;
  float fontSize = 36.0f, outline = 0.0f, weight = 0.0f;
  glm::vec4 color{1.0f}, outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  f.Read("text", text);
  std::string key;
  f.Read("key", key);
  // Checked while the template is read, so a wrong key is reported against its field. A key wins
  // over "text" when both are given.
  if (!key.empty() && !StringTable::Has(key)) {
    // A table that cannot be read is one error about it, not one for each key.
    if (std::string problem = StringTable::Problem(); !problem.empty()) throw AssetError(problem);
    f.Invalid("key", "\"" + key + "\" is not in the string table (" + StringTable::kPath + ".json)");
  }
  f.Read("font", fontPath);
  f.Read("fontSize", fontSize);
  f.Read("color", color);
  f.Read("outline", outline);
  f.Read("outlineColor", outlineColor);
  f.Read("weight", weight);
  // The message spells the limit out in digits, so it must follow a change of kMaxWeight; the
  // outline check below works the same way.
  if (!(weight >= 0 && weight <= TextStyle::kMaxWeight))
    f.Invalid("weight", "must lie between 0 and 0.04 (a share of the line height)");
  f.ReadEnum("align", align, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
  f.ReadEnum("verticalAlign", verticalAlign,
             {{"top", VerticalAlign::Top}, {"middle", VerticalAlign::Middle}, {"bottom", VerticalAlign::Bottom}});
  if (!(fontSize > 0)) f.Invalid("fontSize", "must be above 0");
  if (!(outline >= 0 && outline <= TextStyle::kMaxOutline))
    f.Invalid("outline", "must lie between 0 and 0.1 (a share of the line height)");
  // The builder keeps this raw pointer, so the font must outlive it.
  Font* font = &Font::Default();
  if (!fontPath.empty()) {
    try {
      font = &Font::Load(fontPath);
    } catch (const AssetError& e) {
      // The assignment did not happen when Load threw, so `font` still points to the default font
      // here.
      f.Invalid("font", e.what());
    }
  }
  return {[=](SceneObject& o) {
            auto& label = o.AddComponent<TextLabel>();
            label.SetFont(*font);
            label.SetFontSize(fontSize);
            label.SetColor(color);
            label.SetOutline(outline, outlineColor);
            label.SetWeight(weight);
            label.SetAlignment(align, verticalAlign);
            // A key's text is looked up as the label is made, in the language the game speaks then.
            label.SetText(key.empty() ? text : StringTable::Get(key));
          },
          {}};
}

ComponentBuilder ButtonLoader(FieldReader& f) {
  // Taken from a temporary Button so that the default tint is written only in the class.
  glm::vec4 tint = Button().pressedTint;
  f.Read("pressedTint", tint);
  return {[=](SceneObject& o) { o.AddComponent<Button>().pressedTint = tint; }, {}};
}

ComponentBuilder SliderLoader(FieldReader& f) {
  float value = 0.0f;
  std::string fill;
  f.Read("value", value);
  f.Read("fill", fill);
  RequireShare(f, "value", value);
  if (f.Has("fill")) {
    if (fill.empty()) f.Fail("fill", "the path of the fill's object from the slider's object");
    f.RequireChildPath(fill);
  }
  const std::string where = f.Where();
  // The value is set before the slider has a fill, which arrives only in the link step.
  ComponentBuilder builder{[=](SceneObject& o) { o.AddComponent<Slider>().SetValue(value); }, {}};
  if (!fill.empty())
    builder.link = [=](SceneObject& o, SceneObject&) {
      Transform* target = o.GetTransform().Find(fill);
      RectTransform* rect = target ? target->Object().GetComponent<RectTransform>() : nullptr;
      if (!rect) Log::Error("ui: " + where + "/fill: \"" + fill + "\" has no RectTransform; the slider shows nothing");
      o.GetComponent<Slider>()->SetFill(rect);
    };
  return builder;
}

}  // namespace

// These strings are the names templates use, so renaming one breaks the templates that carry it.
void RegisterUiComponents() {
  ComponentRegistry::Register("Canvas", CanvasLoader);
  ComponentRegistry::Register("RectTransform", RectTransformLoader);
  ComponentRegistry::Register("CanvasGroup", CanvasGroupLoader);
  ComponentRegistry::Register("Image", ImageLoader);
  ComponentRegistry::Register("TextLabel", TextLabelLoader);
  ComponentRegistry::Register("Button", ButtonLoader);
  ComponentRegistry::Register("Slider", SliderLoader);
}

}  // namespace engine
