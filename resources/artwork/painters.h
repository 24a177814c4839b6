// Painter factories, one namespace per image family.
#pragma once

#include "artwork.h"
#include "ink.h"

namespace Measurement {
// Geometry shared by the bar-graph, chart and spectral screens: each draws a
// track at T, its bar pieces at T + (10, 8 ... 181), the power scale at
// T + (33, 10) and the power-level marker at T.x with its line on the bar top.
Painter track();
Painter barFill(const QColor& colour);
Painter barTop(const QColor& colour);
Painter barBottom(const QColor& colour);
Painter powerScale();
Painter tripScale();
Painter powerMarker();
Painter autoPowerTag();
Painter tripMarker();
} // namespace Measurement

namespace Controls {
enum class Sign { Plus, Minus, UpDown };
Painter glyph(Ink::Icon code, int pixelSize, const QColor& colour = Ink::glyph);
Painter speakerWithSign(Sign sign, int pixelSize);
Painter sign(Sign sign);
Painter straightArrow(int points); // -1 left, +1 right
Painter curvedArrow();
Painter transmitStep(int direction);
Painter toggle(const QString& label, const QColor& lit, bool on);
Painter viewSwitch(bool sideBySide);
} // namespace Controls

namespace Status {
enum class Detection { Semiconductor, Corrosive };
Painter battery(int percent);
Painter chargingBattery();
Painter mains();
Painter detection(Detection kind, bool on, bool filled = true);
Painter frequencyScan();
} // namespace Status

namespace Keypad {
enum class Legend { Up, Down, Left, Right, Set, Audio, Power, Menu };
Painter key(Legend legend, const QString& caption = QString());
} // namespace Keypad

namespace Tiles {
Painter barGraph();
Painter chartRecorder();
Painter frequencyScan();
Painter spectrum();
Painter keypad();
} // namespace Tiles

namespace Plates {
Painter lowerBackground();
Painter upperBackground();
Painter fullBackground();
Painter nomenclature(const QString& model, const QString& band);
} // namespace Plates
