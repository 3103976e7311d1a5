// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace kestrum {

// Result codes of accessibility calls, with the values other desktops' interfaces use, so the
// status texts can quote them.
namespace ax {
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = -25200;
inline constexpr int kInvalidElement = -25202;
inline constexpr int kCannotComplete = -25204;
inline constexpr int kAttributeUnsupported = -25205;
inline constexpr int kActionUnsupported = -25206;
inline constexpr int kApiDisabled = -25211;
inline constexpr int kNoValue = -25212;

// Seconds one read of another application's menus may spend finding its menu bar, and again
// walking it, so that huge or hanging menus cannot hold up the reader.
inline constexpr double kMenuReadBudget = 2.0;
} // namespace ax

// A handle of one user-interface element of another application; 0 is none. Plain data, so it
// may travel between threads.
struct AxElement {
    quint64 handle = 0;
    bool operator==(const AxElement&) const = default;
};

// What an attribute holds: nothing, an element, a list of elements, a text, a whole number or a
// truth value.
using AxValue = std::variant<std::monostate, AxElement, QList<AxElement>, QString, qint64, bool>;

struct AxAttribute {
    int code = ax::kNoValue;
    AxValue value;
};

// Attribute names the menu reader asks for.
namespace axattr {
inline const QString kMenuBar = QStringLiteral("AXMenuBar");
inline const QString kTitle = QStringLiteral("AXTitle");
inline const QString kCmdChar = QStringLiteral("AXMenuItemCmdChar");
inline const QString kCmdModifiers = QStringLiteral("AXMenuItemCmdModifiers");
inline const QString kEnabled = QStringLiteral("AXEnabled");
inline const QString kChildren = QStringLiteral("AXChildren");
inline const QString kPress = QStringLiteral("AXPress");
} // namespace axattr

// Modifier bits of "AXMenuItemCmdModifiers": Command is implied unless kNoCommand is set.
namespace axmod {
inline constexpr qint64 kShift = 1;
inline constexpr qint64 kOption = 2;
inline constexpr qint64 kControl = 4;
inline constexpr qint64 kNoCommand = 8;
} // namespace axmod

// Access to other applications' user interface. Everything but the prompt may be called from
// any thread.
class Accessibility {
public:
    virtual ~Accessibility() = default;
    // Whether this process may read and drive other applications; with prompt, also asks the
    // system to grant it.
    virtual bool isProcessTrusted(bool prompt) = 0;

    // The element standing for the whole application with that process id.
    virtual AxElement applicationElement(qint32 pid) = 0;
    // How long later calls on this element wait for the application to answer.
    virtual void setMessagingTimeout(AxElement element, double seconds) = 0;
    virtual AxAttribute attribute(AxElement element, const QString& name) = 0;
    // The result code; the process id in *pid when it is 0.
    virtual int pid(AxElement element, qint32* pid) = 0;
    virtual int perform(AxElement element, const QString& action) = 0;
    // Forgets elements the caller holds no longer, with what was read of them; later calls with
    // them answer kInvalidElement. An application element stays.
    virtual void release(const QList<AxElement>& elements) = 0;
};

} // namespace kestrum
