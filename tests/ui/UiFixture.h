#pragma once
// A headless engine with the UI services and helpers that build UI elements in code.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace uitest
{
using namespace engine;

// One engine with the UI services; only one exists at a time.
struct UiWorld
{
    UiWorld()
    {
        Input::Instance().Reset();
        Input::Instance().SetScreen(1080, 1920, 0.0f);
        engine.AddService(ui);
        engine.AddService(events);
    }
    ~UiWorld() { Input::Instance().Reset(); }
    UiWorld(const UiWorld&) = delete;
    UiWorld& operator=(const UiWorld&) = delete;

    void SetScreen(int i_Width, int i_Height)
    {
        Input::Instance().SetScreen(i_Width, i_Height, 0.0f);
        Canvas::SetScreenSizeForAll(i_Width, i_Height);
    }

    Canvas& MakeCanvas(const std::string& i_Name, int i_SortOrder = 0)
    {
        SceneObject& object = engine.CreateObject(i_Name);
        Canvas& canvas = object.AddComponent<Canvas>();
        canvas.SetSortOrder(i_SortOrder);
        return canvas;
    }

    RectTransform& MakeRect(const std::string& i_Name, Transform& i_Parent, Vector2 i_AnchorMin,
                            Vector2 i_AnchorMax, Vector2 i_Pivot, Vector2 i_Anchored, Vector2 i_SizeDelta)
    {
        SceneObject& object = engine.CreateObject(i_Name, &i_Parent);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(i_AnchorMin, i_AnchorMax);
        rect.SetPivot(i_Pivot);
        rect.SetSizeDelta(i_SizeDelta);
        rect.SetAnchoredPosition(i_Anchored);
        return rect;
    }

    // A centred image of the given size (canvas units) at an anchored position.
    Image& MakeImage(const std::string& i_Name, Transform& i_Parent, Vector2 i_Anchored, Vector2 i_Size,
                     const Color& i_Color = Colors::White)
    {
        RectTransform& rect =
            MakeRect(i_Name, i_Parent, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), i_Anchored, i_Size);
        Image& image = rect.Object().AddComponent<Image>();
        image.SetColor(i_Color);
        return image;
    }

    // Screen pixels of a canvas point given from the centre of a 1080 x 1920 canvas at scale 1.
    static Vector2 Screen(Vector2 i_FromCentre) { return {540.0f + i_FromCentre.x, 960.0f - i_FromCentre.y}; }

    Engine engine;
    UiSystem ui;
    EventSystem events;
};

class UiFixture : public ::testing::Test, public UiWorld
{
};
}  // namespace uitest
