#include "shell/text_entry_prompt.h"

#include <cstddef>
#include <string>

#include "core/text_tables.h"
#include "core/text_util.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/text_entry.h"
#include "tournament/tourney_state.h"

namespace {
constexpr std::uint32_t panelFill = 0x121619;
constexpr std::uint32_t fieldFill = 0x15151D;
constexpr float buttonFontSize = 16;
constexpr float titleSize = 22;
constexpr std::size_t shownNamesLimit = 6;
constexpr std::uint32_t warningRed = 0xFF5140;


void drawPositionPrompt()
{
    fillRect(300, 254, 660, 300, panelFill, 255);
    // A box opened without the current position takes moves.
    const std::u16string title = uiText(positionEntryMode == 1 ? 35 : 39);
    drawText(title, 326, 267, 590, 44, titleSize, greenAccent, AlignNear, false, false, false);
    strokeRect(322, 317, 616, 146, greenAccent, 2);
    drawTextEntryBox(325, 320, 610, 140);
    drawButton(textEntryCommit, uiText(38), 326, 480, 290, 47, true, buttonFontSize);
    drawButton(textEntryCancel, uiText(29), 644, 480, 290, 47, false, buttonFontSize);
}

struct LinePrompt {
    std::u16string title;
    std::u16string subtitle; // none when empty
    std::u16string hint;     // none (and no added line) when empty
    std::u16string addLabel; // name lists: the add button; else a commit and a cancel button
};

void drawLinePrompt(const LinePrompt& prompt)
{
    fillChamferedRect(300, 214, 660, 360, panelFill, 255, 14);
    strokeChamferedRect(300, 214, 660, 360, greenAccent, 1.5f, 14, 160);
    drawText(prompt.title, 326, 228, 608, 44, titleSize, greenAccent, AlignNear, true, false, false);
    if (!prompt.subtitle.empty())
        drawText(prompt.subtitle, 326, 276, 608, 22, 13, dimText, AlignNear, false, false, false);
    fillRect(322, 300, 616, 48, fieldFill, 255);
    strokeRect(322, 300, 616, 48, greenAccent, 2);
    drawTextEntryBox(330, 310, 600, 30);
    if (!prompt.hint.empty()) {
        drawText(prompt.hint, 326, 356, 608, 48, 13, creamText, AlignNear, false, true, false);
        if (!enteredNames.empty())
            drawText(addedNamesLine(enteredNames), 326, 410, 608, 40, 14, greenAccent, AlignNear, true, true, false);
        // The organiser's status line lies under the dimmed scene: its names report shows here.
        if (namesReportShown(static_cast<std::int64_t>(tickCount())))
            drawText(namesAddedText(namesAdded, namesOffered), 326, 452, 608, 40, 14,
                     namesAdded < namesOffered ? warningRed : greenAccent, AlignNear, true, false, false);
    }
    if (!prompt.addLabel.empty()) {
        drawButton(textEntryCommit, prompt.addLabel, 326, 500, 196, 50, true, buttonFontSize);
        drawButton(textEntryDone, miscText(86), 532, 500, 196, 50, false, buttonFontSize);
        drawButton(textEntryCancel, uiText(29), 738, 500, 196, 50, false, buttonFontSize);
    } else {
        drawButton(textEntryCommit, miscText(86), 326, 500, 296, 50, true, buttonFontSize);
        drawButton(textEntryCancel, uiText(29), 638, 500, 296, 50, false, buttonFontSize);
    }
}
} // namespace

std::u16string addedNamesLine(const std::vector<std::u16string>& names)
{
    std::u16string line = u"✓  " + miscText(84) + u" (" + utf8ToWide(std::to_string(names.size())) + u"):  ";
    const std::size_t first = names.size() > shownNamesLimit ? names.size() - shownNamesLimit : 0;
    for (std::size_t i = first; i < names.size(); ++i) {
        if (i > first) line += u" · ";
        line += names[i];
    }
    return line;
}

std::u16string namesAddedText(std::int32_t added, std::int32_t offered)
{
    std::u16string text = added < offered ? u"⚠  " : u"✓  ";
    text += miscText(84) + u" " + utf8ToWide(std::to_string(added));
    if (added < offered) text += u" / " + utf8ToWide(std::to_string(offered));
    return text;
}

bool namesReportShown(std::int64_t now)
{
    return tourneyStatusMessage == namesAddedStatus && now - static_cast<std::int64_t>(tourneyStatusTime) <= tourneyStatusShownMs;
}

void drawTextEntryPrompt()
{
    hitRegions.clear();
    fillRect(0, 0, 1260, 810, darkInk, 210);
    switch (textEntryKind) {
    case TextEntryKind::PositionText: drawPositionPrompt(); break;
    case TextEntryKind::PlayerNames: drawLinePrompt({miscText(80), miscText(81), miscText(82) + u"\n" + miscText(85), u"+  " + miscText(87)}); break;
    case TextEntryKind::TeamNames:
        drawLinePrompt({tournamentText(19), practiceText(71), miscText(83), u"+  " + tournamentText(19)});
        break;
    case TextEntryKind::Invitation: drawLinePrompt({tournamentText(65), {}, {}, {}}); break;
    case TextEntryKind::Alias: drawLinePrompt({tournamentText(66), {}, {}, {}}); break;
    case TextEntryKind::None: break;
    }
}
