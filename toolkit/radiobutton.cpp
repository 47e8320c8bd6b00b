// toolkit: the radio button and the process-wide table of radio groups.
#include "toolkit/radiobutton.h"

#include "runtime/core/rt_array.h"
#include "toolkit/bevel.h"
#include "toolkit/debugoutput.h"
#include "toolkit/font.h"
#include "toolkit/cliparea.h"
#include "toolkit/keyevent.h"
#include "toolkit/mouseevent.h"
#include "toolkit/rtlist.h"
#include "runtime/core/string_operators.h"

namespace lmt {

namespace {

// Each record holds one named group and its buttons in joining order. Records are created and
// deleted only in setGroup.
struct RadioGroup {
    RtString name;
    RtArray<RadioButton*> members;
};

// The one table of groups, in order of creation. Made with the first group
// and freed with the last, never by the process's exit: radio buttons that
// live to the process's end still reach their groups through it.
RtArray<RadioGroup*>*& groupTableSlot() {
    // The slot is returned by reference so setGroup can create the table and null it again. A null
    // slot means no group exists.
    static RtArray<RadioGroup*>* table = nullptr;
    return table;
}

const RtArray<RadioGroup*>& groupTable() {
    // With no table, lookups walk this static empty list, so callers need no null check.
    static const RtArray<RadioGroup*> none;
    const RtArray<RadioGroup*>* table = groupTableSlot();
    return table != nullptr ? *table : none;
}

// Positions are 1-based, as findGroup returns them. Position 0 maps to index -1, which listAt
// reports as a bad index.
RadioGroup* groupAt(int32_t position) {
    return listAt(groupTable(), position - 1);
}

}  // namespace

// This is a linear search by name. It returns the index plus one so that 0 can mean no such group;
// for example, the second group created gives 2.
int32_t RadioButton::findGroup(const RtString& name) {
    const RtArray<RadioGroup*>& table = groupTable();
    for (int32_t i = 0; i < listCount(table); ++i) {
        if (listAt(table, i)->name == name) {
            return i + 1;
        }
    }
    return 0;
}

int32_t RadioButton::groupCount() {
    return listCount(groupTable());
}

RadioButton::RadioButton() {
    setSelected(false);
    setFocusable(true);
    addMouseListener(this);
    addKeyListener(this);
}

RadioButton::RadioButton(const RtString& newCaption, const RtString& newGroup, bool isSelected)
    : caption(newCaption) {
    // The group is joined before setSelected runs, so a button created selected clears any
    // selected button already in that group.
    setGroup(newGroup);
    setSelected(isSelected);
    setFocusable(true);
    addMouseListener(this);
    addKeyListener(this);
    adjustSize();
}

RadioButton::~RadioButton() {
    // Leaving the group on destruction removes this pointer from its member list, so later
    // selections in the group never reach this button. The last member to leave frees the group
    // record.
    setGroup(RtString());
}

void RadioButton::adjustSize() {
    const int h = getFont()->getHeight();
    // The width is the caption width plus one and a half font heights. For example, font height 12
    // and a 40-pixel caption give 40 + 12 + 6 = 58 by 12.
    setSize(getFont()->getWidth(caption) + h + h / 2, h);
}

void RadioButton::setSelected(bool flag) {
    // Deselecting, or selecting a button with no group, only sets the flag. No listener is told
    // here.
    if (!flag || textLength(group) == 0) {
        selected = flag;
        return;
    }
    const int32_t position = findGroup(group);
    if (position != 0) {
        RtArray<RadioButton*>& members = groupAt(position)->members;
        for (int32_t i = 0; i < listCount(members); ++i) {
            RadioButton* member = listAt(members, i);
            // Every selected member, this button included, is cleared through the flag-only path.
            // This button is then set, so a group ends with exactly this one selected.
            if (member->selected) {
                member->setSelected(false);
            }
        }
    }
    selected = true;
}

void RadioButton::setGroup(const RtString& name) {
    // The button leaves its old group first. Setting the same name again removes the button and
    // re-appends it, moving it to the end of the member list.
    if (textLength(group) != 0) {
        const int32_t position = findGroup(group);
        if (position != 0) {
            RadioGroup* record = groupAt(position);
            // An emptied group's record is removed and deleted. When no group remains, the table
            // is deleted too, and groupTable falls back to the empty list.
            if (listRemoveFirst(record->members, this) && listCount(record->members) == 0) {
                RtArray<RadioGroup*>*& table = groupTableSlot();
                listRemoveAt(*table, position - 1);
                delete record;
                if (listCount(*table) == 0) {
                    delete table;
                    table = nullptr;
                }
            }
        }
    }
    if (textLength(name) != 0) {
        const int32_t position = findGroup(name);
        // An unknown name creates a group with this button as its only member. The table itself is
        // created on demand.
        if (position == 0) {
            auto* record = new RadioGroup;
            record->name = name;
            listAppend(record->members, this);
            RtArray<RadioGroup*>*& table = groupTableSlot();
            if (table == nullptr) {
                table = new RtArray<RadioGroup*>;
            }
            listAppend(*table, record);
            // The group changes are also written to the debug output.
            debugPrint("New group : ");
            debugPrint(name);
            debugPrint("\n");
        } else {
            RadioGroup* record = groupAt(position);
            listAppend(record->members, this);
            debugPrint("Added to existing group :");
            debugPrint(name + " " + record->name);
            debugPrint("\n");
        }
    }
    // The name is stored last so the lookup at the top still finds the old group under its old
    // name.
    group = name;
}

void RadioButton::draw(Graphics* graphics) {
    const int width = getWidth();
    const int height = getHeight();
    {
        // The box is drawn inside a clip that starts at (1,1). The braces end that clip before the
        // focus outline and caption are drawn.
        const ClipArea box(graphics, Rectangle(1, 1, width - 1, height - 1));
        drawBox(graphics);
    }

    graphics->setFont(getFont());
    graphics->setColor(getForegroundColor());
    if (isFocused()) {
        // h is always even, because odd heights lose 3 and even heights lose 4. Height 13 gives h
        // 10 and m 5; height 14 also gives h 10.
        const int h = (height % 2 != 0) ? height - 3 : height - 4;
        const int m = (h + 1) / 2;
        // These four lines trace a diamond one pixel outside the box, marking focus.
        graphics->drawLine(0, m + 1, m + 1, 0);
        graphics->drawLine(m + 2, 1, h + 2, m + 1);
        graphics->drawLine(h + 1, m + 2, m + 1, h + 2);
        graphics->drawLine(m + 1, h + 2, 1, m + 2);
    }
    // The caption starts after the box plus half a height. For example, height 13 puts it at 13 +
    // 6 - 2 = 17.
    graphics->drawText(caption, height + height / 2 - 2, 0, 0);
}

void RadioButton::drawBox(Graphics* graphics) {
    const int height = getHeight();
    const int h = (height % 2 != 0) ? height - 3 : height - 4;
    const int m = (h + 1) / 2;
    const Color& base = getBaseColor();

    graphics->setColor(getBackgroundColor());
    // The inside of the diamond is filled row by row. Row i spans m-i+1 to m+i-1, widening down to
    // row m and narrowing again below it.
    for (int i = 1; i <= m; ++i) {
        graphics->drawLine(m - i + 1, i, m + i - 1, i);
    }
    for (int i = 1; i <= m - 1; ++i) {
        graphics->drawLine(m - i + 1, h - i, m + i - 1, h - i);
    }
    // The top edges are drawn darker and the bottom edges lighter, giving a sunken look.
    graphics->setColor(darker(base));
    graphics->drawLine(m, 0, 0, m);
    graphics->drawLine(m + 1, 1, h - 1, m - 1);
    graphics->setColor(lighter(base));
    graphics->drawLine(1, m + 1, m, h);
    graphics->drawLine(m + 1, h - 1, h, m);

    graphics->setColor(getForegroundColor());
    // The selection dot is a smaller diamond drawn four rows inside the outline, and only when m
    // is above 3. For m 5 it covers rows 4 to 6.
    if (selected && m > 3) {
        for (int j = 0; j <= m - 4; ++j) {
            graphics->drawLine(m - j, j + 4, m + j, j + 4);
        }
        for (int j = 0; j <= m - 4; ++j) {
            graphics->drawLine(m - j, h - 4 - j, m + j, h - 4 - j);
        }
    }
}

// Only input sends the action event; a direct setSelected call sends none.
void RadioButton::selectByInput() {
    setSelected(true);
    distributeActionEvent();
}

void RadioButton::keyPressed(KeyEvent& event) {
    const int value = event.getKey().getValue();
    if (value == Key::Enter || value == Key::Space) {
        // Enter and Space are consumed; other keys pass on.
        selectByInput();
        event.consume();
    }
}

void RadioButton::mouseClicked(MouseEvent& event) {
    // A left click selects the button but leaves the event unconsumed.
    if (event.getButton() == MouseEvent::Left) {
        selectByInput();
    }
}

void RadioButton::mouseDragged(MouseEvent& event) {
    event.consume();
}

}  // namespace lmt
