/*
 * Describes to the streaming system which settings of the item appearance and of the analog watch
 * are stored, under which names and through which accessors. Each registration binds the
 * properties to a class and then registers the class itself, so that loading can find both by
 * name. The order of the properties is the order they are read back in, which matters where
 * setting one changes others. A default only states what a new object already holds; it sets
 * nothing.
 */
#include "dropdown/kinds/PublishedSettings.h"

#include "dropdown/kinds/AnalogWatch.h"
#include "dropdown/parts/ItemAppearance.h"
#include "dropdown/kinds/WatchAppearance.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/ControlRegistration.h"

void RegisterListPickerProps() {
  RegisterClassProps<TItemAppearance>([](TPropRegistrar<TItemAppearance>& r) {
    using A = TItemAppearance;
    // The style first: it loads colours that the stored ones then replace.
    r.Property(u"ColorStyle", &A::ColorStyle, &A::SetColorStyle).Default(scCustom);
    // Name and field of one colour. The pointer to member refers to the field itself, so reading
    // and writing a colour runs no setter.
    struct TColorProp {
      const Char* Name;
      TColor A::*Field;
    };
    const TColorProp colors[] = {
        {u"BorderColor", &A::BorderColor},
        {u"BorderColorHot", &A::BorderColorHot},
        {u"BorderColorSelected", &A::BorderColorSelected},
        {u"BorderColorTop", &A::BorderColorTop},
        {u"BorderColorBottom", &A::BorderColorBottom},
        {u"ColorHot", &A::ColorHot},
        {u"ColorHotTo", &A::ColorHotTo},
        {u"ColorMirrorHot", &A::ColorMirrorHot},
        {u"ColorMirrorHotTo", &A::ColorMirrorHotTo},
        {u"ColorSelected", &A::ColorSelected},
        {u"ColorSelectedTo", &A::ColorSelectedTo},
        {u"ColorMirrorSelected", &A::ColorMirrorSelected},
        {u"ColorMirrorSelectedTo", &A::ColorMirrorSelectedTo},
        {u"ColorSelectedText", &A::ColorSelectedText},
        {u"ColorHotText", &A::ColorHotText},
        {u"EdgeColor", &A::EdgeColor},
    };
    // The same member serves as reader and writer. Without a default each colour is stored even
    // when it equals a new object's, because the style read before it may have put another colour
    // there.
    for (const TColorProp& c : colors) r.Property(c.Name, c.Field, c.Field).Type(ColorTypeInfo()).NoDefault();
    // Loading copies into the font the appearance already has, so the object passed in stays the
    // caller's.
    r.Property(u"Font", &A::Font, [](A* a, TFont* f) { a->Font()->Assign(f); });
  });
  RegisterClass(TItemAppearance::StaticClass());
}

void RegisterWatchProps() {
  RegisterClassProps<TWatchAppearance>([](TPropRegistrar<TWatchAppearance>& r) {
    using A = TWatchAppearance;
    const PTypeInfo color = ColorTypeInfo();
    // The defaults in this list have to equal the initial values of a new watch appearance: a
    // property at its default is left out of the stream, so a mismatch would load back as a
    // different value.
    r.Property(u"Size", &A::Size, &A::SetSize).Default(0);
    r.Property(u"Shape", &A::Shape, &A::SetShape).Default(wsCircle);
    r.Property(u"BackgroundColor", &A::BackgroundColor, &A::SetBackgroundColor).Type(color).Default(TColor(0xFFFFFF));
    r.Property(u"BackgroundColorTo", &A::BackgroundColorTo, &A::SetBackgroundColorTo).Type(color).Default(clNone);
    r.Property(u"BackgroundGradient", &A::BackgroundGradient, &A::SetBackgroundGradient).Default(wgVertical);
    // A picture, like the two fonts further down, is an object with no simple value to compare
    // with, so it gets no default.
    r.Property(u"Picture", &A::Picture, &A::SetPicture);
    r.Property(u"BorderColor", &A::BorderColor, &A::SetBorderColor).Type(color).Default(TColor(0));
    r.Property(u"BorderWidth", &A::BorderWidth, &A::SetBorderWidth).Default(4);
    r.Property(u"HourPointer", &A::HourPointer, &A::SetHourPointer).Type(color).Default(TColor(0));
    r.Property(u"HourPointerShadow", &A::HourPointerShadow, &A::SetHourPointerShadow).Type(color).Default(clBtnShadow);
    r.Property(u"HourPointerSize", &A::HourPointerSize, &A::SetHourPointerSize).Default(Byte(4));
    r.Property(u"MinutePointer", &A::MinutePointer, &A::SetMinutePointer).Type(color).Default(TColor(0));
    r.Property(u"MinutePointerShadow", &A::MinutePointerShadow, &A::SetMinutePointerShadow).Type(color).Default(clBtnShadow);
    r.Property(u"MinutePointerSize", &A::MinutePointerSize, &A::SetMinutePointerSize).Default(Byte(3));
    r.Property(u"SecondPointer", &A::SecondPointer, &A::SetSecondPointer).Type(color).Default(TColor(255));
    r.Property(u"SecondPointerSize", &A::SecondPointerSize, &A::SetSecondPointerSize).Default(Byte(1));
    r.Property(u"PointerStyle", &A::PointerStyle, &A::SetPointerStyle).Default(psLine);
    r.Property(u"HourColor", &A::HourColor, &A::SetHourColor).Type(color).Default(TColor(0));
    r.Property(u"HourMarkLength", &A::HourMarkLength, &A::SetHourMarkLength).Default(Byte(0));
    r.Property(u"HourMarkWidth", &A::HourMarkWidth, &A::SetHourMarkWidth).Default(Byte(1));
    r.Property(u"HourMarkStyle", &A::HourMarkStyle, &A::SetHourMarkStyle).Default(hmsLine);
    r.Property(u"MinuteColor", &A::MinuteColor, &A::SetMinuteColor).Type(color).Default(TColor(0x808080));
    r.Property(u"MinuteMarkLength", &A::MinuteMarkLength, &A::SetMinuteMarkLength).Default(Byte(0));
    r.Property(u"MinuteMarkWidth", &A::MinuteMarkWidth, &A::SetMinuteMarkWidth).Default(Byte(1));
    r.Property(u"TickMarks", &A::TickMarks, &A::SetTickMarks).Default(tmAll);
    r.Property(u"HourFont", &A::HourFont, &A::SetHourFont);
    r.Property(u"CenterPointSize", &A::CenterPointSize, &A::SetCenterPointSize).Default(Byte(4));
    r.Property(u"CenterPointColor", &A::CenterPointColor, &A::SetCenterPointColor).Type(color).Default(TColor(0));
    r.Property(u"CenterPointBorderColor", &A::CenterPointBorderColor, &A::SetCenterPointBorderColor).Type(color).Default(clNone);
    r.Property(u"CenterPointOuterBorderColor", &A::CenterPointOuterBorderColor, &A::SetCenterPointOuterBorderColor)
        .Type(color)
        .Default(clNone);
    r.Property(u"AMPMFont", &A::AMPMFont, &A::SetAMPMFont);
    // This colour and the next name the same member twice, so loading writes them without a
    // setter, unlike the other colours of the watch.
    r.Property(u"AMPMColor", &A::AMPMColor, &A::AMPMColor).Type(color).Default(TColor(0xFFFFFF));
    r.Property(u"AMPMBorderColor", &A::AMPMBorderColor, &A::AMPMBorderColor).Type(color).Default(TColor(0));
    r.Property(u"AMPMFrame", &A::AMPMFrame, &A::SetAMPMFrame).Default(apRect);
  });
  RegisterClassProps<TWatchSettings>([](TPropRegistrar<TWatchSettings>& r) {
    using S = TWatchSettings;
    // The time drop-down loads its own time into the watch at opening only while this is off.
    r.Property(u"Auto", &S::Auto, &S::SetAuto).Default(false);
    r.Property(u"Second", &S::Second, &S::SetSecond).Default(true);
    r.Property(u"TimeOffset", &S::TimeOffset, &S::SetTimeOffset).Default(0);
  });
  RegisterClassProps<TAdvWatch>([](TPropRegistrar<TAdvWatch>& r) {
    using W = TAdvWatch;
    PublishControlProps(r, {cpAlign, cpAnchors, cpColor, cpEnabled, cpFont, cpVisible});
    // The design first: it presets the appearance and the settings stored after it.
    r.Property(u"Style", &W::Style, &W::SetStyle).Default(wsClassic);
    // Appearance and settings are objects with published properties of their own, registered
    // above, so they stream as nested groups.
    r.Property(u"Appearance", &W::Appearance, &W::SetAppearance);
    r.Property(u"Settings", &W::Settings, &W::SetSettings);
    r.Property(u"Time", &W::Time, &W::SetTime).Type(DateTimeTypeInfo());
    r.Property(u"Animation", &W::Animation, &W::SetAnimation).Default(true);
    // The time drop-down publishes the same defaults for its own animation, AM/PM and number
    // settings and copies them over the watch's at each opening, so a change here concerns that
    // list too.
    r.Property(u"AnimationFactor", &W::AnimationFactor, &W::SetAnimationFactor).Default(10);
    r.Property(u"ShowAMPM", &W::ShowAMPM, &W::SetShowAMPM).Default(true);
    r.Property(u"ShowNumbers", &W::ShowNumbers, &W::SetShowNumbers).Default(true);
    r.Event(u"OnChange", &W::OnChange);
  });
  RegisterClasses({TWatchAppearance::StaticClass(), TWatchSettings::StaticClass(), TAdvWatch::StaticClass()});
}
