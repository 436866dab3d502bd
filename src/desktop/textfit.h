#pragma once
// Controls sized to their texts: buttons with room beside their captions, and combo box
// lists as wide as their longest item (a closed combo box may be narrower than its texts,
// its open list never cuts one).

class QAbstractButton;
class QWidget;

namespace kvl {

// The room a button keeps on each side of its caption, so that the caption never touches
// the button's border, whatever the style's own margins.
inline constexpr int CaptionRoom = 8;

// Makes `button` at least as wide as its caption with CaptionRoom on each side.
void keepCaptionRoom(QAbstractButton *button);

// Every combo box under `root` (made so far) opens its list at least as wide as its
// longest item, also for items added later.
void widenComboPopups(QWidget *root);

} // namespace kvl
