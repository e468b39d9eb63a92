#pragma once

// The gallery's pictures come from every window area. Each area keeps its
// pictures in a file of its own here (gallery_<area>.cpp) with
//
//     static GalleryRegistration reg({20, fillMyDemoData, myShots});
//
// The demo business is filled in the order of `order` (master data 10,
// documents 20, everything that reads them after), then every shot is drawn.

#include <QList>
#include <QString>
#include <functional>

class QWidget;
struct Context;

struct Shot
{
    QString name;                                       // file name without .png
    std::function<QWidget *(Context &)> make;           // the window, parentless
    std::function<void(QWidget *)> afterShow = nullptr; // fills what the opening routine does not
};

struct GalleryArea
{
    int order = 50;
    std::function<void(Context &)> fill;    // adds this area's demo data; may be empty
    std::function<QList<Shot>()> shots;
};

class GalleryRegistration
{
public:
    explicit GalleryRegistration(GalleryArea area);
};

// In the order of `order`.
QList<GalleryArea> galleryAreas();
