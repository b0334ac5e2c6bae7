#pragma once
// Answering the resource library's file and folder dialogs in tests as a user would.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Presses the file dialog's own accept button, which checks that the selection exists; a missing
// file would open a warning box, so that case is refused here instead.
inline int pressAccept(QFileDialog* f) {
    const QStringList files = f->selectedFiles();
    if (files.isEmpty() || !QFileInfo::exists(files.first())) {
        ADD_FAILURE() << "nothing existing selected";
        return QDialog::Rejected;
    }
    auto* box = f->findChild<QDialogButtonBox*>();
    EXPECT_NE(box, nullptr);
    for (QAbstractButton* b : box ? box->buttons() : QList<QAbstractButton*>{})
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
            EXPECT_TRUE(b->isEnabled());
            b->click();
        }
    return f->result();
}

// An empty file in the folder, for a picker to choose.
inline QString makeEmptyFile(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return path;
}
