#pragma once

// Saving the entered lines as a pending document, the pending list, and
// deleting a pending document.

#include "DocumentPart.h"

class DocumentHeaders : public DocumentPart
{
public:
    using DocumentPart::DocumentPart;

    void save(const SaveInput &input);
    void deleteDocument(const QString &number);
    QStringList pendingNumbers() const;
    QString partnerName(const QString &code) const;

private:
    void requireUsablePartner(const QString &partner) const;
};
