#include "mapview/drawings/DrawingRenderer.h"

#include "platform/drawing/DrawingOcs.h"
#include "platform/drawing/DxfMText.h"
#include "platform/drawing/DxfReader.h"
#include "platform/rtl/TextCase.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ovl {

namespace {

/// Spacing of the lines of a multi-line text, in text heights.
constexpr double kMTextLineSpacing = 5.0 / 3.0;
/// The font's pixel size against the height of capitals that drawings give.
constexpr double kEmPerCapHeight = 1.4;
/// Line type patterns shorter than this many pixels draw solid: their
/// dashes would not show, and a long line would be cut into many of them.
constexpr double kMinDashPeriod = 4;
/// Patterns longer than this many pixels draw solid too: a dash is past any view.
constexpr double kMaxDashPeriod = 1e6;
/// Texts taller than this many pixels are not drawn (fonts refuse them).
constexpr double kMaxTextPixels = 16384;
/// The work of one walk grows with the drawing: references that multiply
/// each other level by level stop after this much work per entity the
/// drawing holds, so that a small file cannot cost a long draw...
constexpr long long kWalkWorkPerEntity = 256;
/// ...though every drawing may do at least this much work...
constexpr long long kMinWalkWork = 1000000;
/// ...and none more. The work is counted in visits of a line.
constexpr long long kMaxWalkWork = 8000000;
/// What a text costs against a line: its characters are shaped each time.
constexpr long long kTextWork = 32;
/// What a curve costs: it is cut into dozens of pieces.
constexpr long long kCurveWork = 4;
/// Vertices of a chain that cost as much as one line.
constexpr long long kVerticesPerWork = 8;
/// Device pixels a fill covers, or a glyph takes, for the work of one line:
/// what a fill or a text costs grows with what it covers of the view, so a
/// walk's work is bounded by the drawing's size times the view's.
constexpr double kPixelsPerWork = 256;

/// The plan (X and Y) of `axis` times `length`: an axis of a curve seen from
/// above.
QPointF PlanAxis(const TDrawingPoint& axis, double length)
{
    return {axis.X * length, axis.Y * length};
}

/// The work of visiting one entity of each kind.
struct TVisitWork {
    /// Chains: light and 3D polylines.
    template <class TChain>
    requires requires(const TChain& d) { d.Vertices.size(); }
    long long operator()(const TChain& d) const
    {
        return 1 + static_cast<long long>(d.Vertices.size()) / kVerticesPerWork;
    }
    long long operator()(const TDrawingHatchData& d) const
    {
        long long n = 0;
        for (const auto& loop : d.Loops)
            n += static_cast<long long>(loop.Points.size());
        return 1 + n / kVerticesPerWork;
    }
    long long operator()(const TDrawingTextData&) const { return kTextWork; }
    long long operator()(const TDrawingMTextData&) const { return kTextWork; }
    long long operator()(const TDrawingArcData&) const { return kCurveWork; }
    long long operator()(const TDrawingCircleData&) const { return kCurveWork; }
    long long operator()(const TDrawingEllipseData&) const { return kCurveWork; }
    long long operator()(const auto&) const { return 1; }
};

/// The work a walk over the database may do.
long long WalkBudget(const TDrawingDatabase& database)
{
    long long entities = 0;
    for (size_t i = 0; i < database.BlockCount(); ++i)
        entities += static_cast<long long>(database.BlockAt(i).Count());
    return std::clamp(entities * kWalkWorkPerEntity, kMinWalkWork, kMaxWalkWork);
}

QColor DrawingQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool SameStyleName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// Points of an ellipse arc in drawing coordinates: centre c, axes (ax, ay)
/// and (bx, by), from angle t0 sweeping `sweep` radians in n pieces.
void DrawingEllipsePoints(std::vector<QPointF>& out, QPointF c, QPointF a, QPointF b, double t0,
                          double sweep, int n)
{
    out.clear();
    out.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + sweep * i / n;
        const double ct = std::cos(t);
        const double st = std::sin(t);
        out.emplace_back(c.x() + a.x() * ct + b.x() * st, c.y() + a.y() * ct + b.y() * st);
    }
}

/// Pieces for a curve of `radius` device pixels sweeping `sweep` radians.
int DrawingCurvePieces(double radius, double sweep)
{
    const double full = std::clamp(std::sqrt(std::max(radius, 0.0)) * 4, 8.0, 360.0);
    return std::max(2, int(std::ceil(full * std::abs(sweep) / (2 * std::numbers::pi))));
}

/// How the characters of a one-line text are drawn: widened by Width,
/// slanted by Oblique (radians, clockwise from upright), mirrored along or
/// across the baseline.
struct TTextForm {
    double Width = 1;
    double Oblique = 0;
    bool Backward = false;
    bool UpsideDown = false;
};

/// The largest slant a text is drawn with (85 degrees, as drawing programs allow).
constexpr double kMaxOblique = 85 * std::numbers::pi / 180;

/// One pass over the model space: drawing or measuring.
class TDrawingWalker {
public:
    explicit TDrawingWalker(const TDrawingDatabase& database)
        : FDatabase(database), FBudget(WalkBudget(database))
    {
    }
    virtual ~TDrawingWalker() = default;

    /// Whether a walk stopped at its budget of work before it visited
    /// everything.
    bool CutShort() const { return FCutShort; }

    void Walk(const TDrawingBlock& block, const QTransform& m, const TDrawingLayer* insertLayer,
              COLORREF byBlock, int depth)
    {
        for (size_t i = 0; i < block.Count(); ++i) {
            const TDrawingEntity& e = block.Item(i);
            FWork += std::visit(TVisitWork{}, e.Geometry());
            if (FWork > FBudget) {
                FCutShort = true;
                return;
            }
            const TDrawingLayer* layer = Layer(e.Layer());
            // Entities of layer 0 in a block go with the reference's layer.
            if (insertLayer && layer && layer->Name == "0")
                layer = insertLayer;
            if (FSkipHidden && layer && (layer->Off || layer->Frozen))
                continue;
            COLORREF color = e.Color()          ? *e.Color()
                             : e.ColorByBlock() ? byBlock
                             : layer            ? layer->Color
                                                : 0;
            if (const auto* insert = e.As<TDrawingInsertData>()) {
                if (depth >= TDxfReader::kMaxInsertDepth)
                    continue;
                const TDrawingBlock* child = Block(insert->BlockName);
                if (!child || child->IsLayout())
                    continue;
                // The block's X and Y run along the axes of the reference's
                // plane, seen from above.
                const TDrawingOcs ocs(insert->Extrusion);
                QTransform local;
                local.translate(insert->Position.X, insert->Position.Y);
                local =
                    QTransform(ocs.XAxis().X, ocs.XAxis().Y, ocs.YAxis().X, ocs.YAxis().Y, 0, 0) *
                    local;
                local.rotateRadians(insert->Rotation);
                local.scale(insert->Scales.X, insert->Scales.Y);
                local.translate(-child->Origin().X, -child->Origin().Y);
                // The block's entities of line type "ByBlock" take the
                // reference's own, or its layer's.
                const std::string outer = FByBlockLineType;
                if (!AnsiSameText(e.LineType(), "ByBlock"))
                    FByBlockLineType = !e.LineType().empty() ? e.LineType()
                                       : layer               ? layer->LineType
                                                             : std::string();
                Walk(*child, local * m, layer, color, depth + 1);
                FByBlockLineType = outer;
                continue;
            }
            FEntityLayer = layer;
            Entity(e, m, color);
        }
    }

protected:
    virtual void Entity(const TDrawingEntity& e, const QTransform& m, COLORREF color) = 0;
    /// The layer `name`, or nullptr (looked up once per name).
    const TDrawingLayer* Layer(const std::string& name)
    {
        if (FLastLayer && FLastLayerName == name)
            return FLastLayer;
        const TDrawingLayer* layer = nullptr;
        if (auto it = FLayers.find(name); it != FLayers.end())
            layer = it->second;
        else
            layer = FLayers[name] = FDatabase.FindLayer(name);
        FLastLayer = layer;
        FLastLayerName = name;
        return layer;
    }
    /// Adds work an entity did beyond its visit (what it covered on the
    /// device); the walk stops at the next entity once over budget.
    void Charge(long long work) { FWork += work; }

    const TDrawingDatabase& FDatabase;
    bool FSkipHidden = true;
    /// The line type that entities of line type "ByBlock" take: that of
    /// the reference whose block is being walked (empty: solid).
    std::string FByBlockLineType;
    /// The layer whose properties the entity given to Entity takes: its own,
    /// or the reference's when it lies on layer 0 of a block; nullptr for a
    /// layer the drawing lacks.
    const TDrawingLayer* FEntityLayer = nullptr;

private:
    const TDrawingBlock* Block(const std::string& name)
    {
        if (auto it = FBlocks.find(name); it != FBlocks.end())
            return it->second;
        return FBlocks[name] = FDatabase.FindBlock(name);
    }

    std::unordered_map<std::string, const TDrawingLayer*> FLayers;
    std::unordered_map<std::string, const TDrawingBlock*> FBlocks;
    const TDrawingLayer* FLastLayer = nullptr;
    std::string FLastLayerName;
    const long long FBudget;
    long long FWork = 0;
    bool FCutShort = false;
};

/// Draws what it walks.
class TDrawingPainterWalker : public TDrawingWalker {
public:
    /// Draws onto painter, whose part `view` (device pixels) shows the drawing.
    TDrawingPainterWalker(const TDrawingDatabase& database, QPainter& painter, bool darkBackground,
                          const QRectF& view)
        : TDrawingWalker(database), FPainter(painter), FDark(darkBackground), FView(view)
    {
        FPainter.setBrush(Qt::NoBrush);
    }

protected:
    void Entity(const TDrawingEntity& e, const QTransform& m, COLORREF color) override
    {
        if (FDark && color == 0)
            color = RGB(255, 255, 255);
        Use(color, Dashes(e, m));
        std::visit([&](const auto& d) { Draw(d, m, color); }, e.Geometry());
    }

private:
    void Use(COLORREF color, QList<qreal> dashes)
    {
        if (FHasPen && color == FColor && dashes == FDashes)
            return;
        FColor = color;
        FDashes = std::move(dashes);
        FHasPen = true;
        QPen pen(DrawingQColor(color), 0);
        if (!FDashes.empty()) {
            pen.setCapStyle(Qt::FlatCap);
            pen.setDashPattern(FDashes);
        }
        FPainter.setPen(pen);
    }

    /// The dashes of the entity's line type (its own, or its layer's) in
    /// device pixels, dash and gap in turn; empty for a solid line, and for
    /// a pattern too fine to see, which draws solid.
    QList<qreal> Dashes(const TDrawingEntity& e, const QTransform& m)
    {
        const std::string* name = &e.LineType();
        if (AnsiSameText(*name, "ByBlock"))
            name = &FByBlockLineType;
        else if (name->empty()) {
            if (!FEntityLayer)
                return {};
            name = &FEntityLayer->LineType;
        }
        // Most entities share a few line types: the last one found is kept.
        if (!FHasLineType || *name != FLineTypeName) {
            FLineTypeName = *name;
            FLineType = FDatabase.FindLineType(*name);
            FHasLineType = true;
        }
        const TDrawingLineType* type = FLineType;
        if (!type)
            return {};
        const double scale = Scale(m) * std::abs(e.LineTypeScale());
        QList<qreal> dashes;
        double period = 0;
        for (const double element : type->Pattern) {
            // A dot is a dash of one pixel; a gap is at least one.
            const bool dash = element >= 0;
            const double pixels = std::max(std::abs(element) * scale, 1.0);
            period += pixels;
            if (dashes.size() % 2 == (dash ? 0 : 1))
                dashes.push_back(pixels);
            else if (dashes.empty())
                dashes = {0, pixels};
            else
                dashes.back() += pixels;
        }
        if (dashes.size() % 2 == 1)
            dashes.push_back(0);
        if (dashes.size() < 2 || !(period >= kMinDashPeriod) || !(period <= kMaxDashPeriod))
            return {};
        return dashes;
    }

    static double Scale(const QTransform& m) { return std::sqrt(std::abs(m.determinant())); }

    /// Charges a fill by the device pixels of `box` that lie in the view.
    void ChargeFill(const QRectF& box)
    {
        const QRectF covered = box.intersected(FView);
        if (covered.isValid())
            Charge(static_cast<long long>(covered.width() * covered.height() / kPixelsPerWork));
    }
    /// Charges a text by its lines and by its characters, each a glyph of
    /// `pixels` square (no larger than the view).
    void ChargeText(const std::vector<QString>& lines, double pixels)
    {
        long long characters = 0;
        for (const QString& line : lines)
            characters += line.size();
        const double glyph = std::min(pixels * pixels, FView.width() * FView.height());
        Charge(
            static_cast<long long>(lines.size()) * kTextWork +
            static_cast<long long>(static_cast<double>(characters) * (1 + glyph / kPixelsPerWork)));
    }

    void Chain(bool closed)
    {
        if (FPoints.size() < 2) {
            if (FPoints.size() == 1)
                FPainter.drawPoint(FPoints[0]);
            return;
        }
        if (closed && FPoints.size() > 2)
            FPoints.push_back(FPoints.front());
        FPainter.drawPolyline(FPoints.data(), int(FPoints.size()));
    }

    void Draw(const TDrawingPointData& d, const QTransform& m, COLORREF)
    {
        FPainter.drawPoint(m.map(QPointF(d.Position.X, d.Position.Y)));
    }
    void Draw(const TDrawingLineData& d, const QTransform& m, COLORREF)
    {
        FPainter.drawLine(m.map(QPointF(d.Start.X, d.Start.Y)), m.map(QPointF(d.End.X, d.End.Y)));
    }
    void Draw(const TDrawingLwPolylineData& d, const QTransform& m, COLORREF color)
    {
        FPoints.clear();
        for (const auto& v : d.Vertices)
            FPoints.push_back(m.map(QPointF(v.X, v.Y)));
        Chain(d.Closed);
        Widths(d, m, color);
    }
    /// The pieces of a wide polyline as filled quadrilaterals, their joints
    /// rounded, over the centre line drawn already.
    void Widths(const TDrawingLwPolylineData& d, const QTransform& m, COLORREF color)
    {
        // Most polylines have no width: they cost no change of the brush.
        if (d.ConstantWidth == 0 &&
            std::none_of(d.Vertices.begin(), d.Vertices.end(), [](const TDrawingVertex& v) {
                return v.StartWidth != 0 || v.EndWidth != 0;
            }))
            return;
        const size_t n = d.Vertices.size();
        const size_t pieces = d.Closed && n > 2 ? n : n - std::min<size_t>(n, 1);
        FPainter.setBrush(DrawingQColor(color));
        for (size_t i = 0; i < pieces; ++i) {
            const TDrawingVertex& a = d.Vertices[i];
            const TDrawingVertex& b = d.Vertices[(i + 1) % n];
            const bool own = a.StartWidth != 0 || a.EndWidth != 0;
            const double w0 = (own ? a.StartWidth : d.ConstantWidth) / 2;
            const double w1 = (own ? a.EndWidth : d.ConstantWidth) / 2;
            const double length = std::hypot(b.X - a.X, b.Y - a.Y);
            if ((w0 <= 0 && w1 <= 0) || !(length > 0))
                continue;
            const double nx = -(b.Y - a.Y) / length;
            const double ny = (b.X - a.X) / length;
            const QPointF q[4] = {m.map(QPointF(a.X + nx * w0, a.Y + ny * w0)),
                                  m.map(QPointF(b.X + nx * w1, b.Y + ny * w1)),
                                  m.map(QPointF(b.X - nx * w1, b.Y - ny * w1)),
                                  m.map(QPointF(a.X - nx * w0, a.Y - ny * w0))};
            FPainter.drawPolygon(q, 4);
            if (w1 > 0 && (d.Closed || i + 1 < pieces)) {
                const double r = w1 * Scale(m);
                FPainter.drawEllipse(m.map(QPointF(b.X, b.Y)), r, r);
            }
        }
        FPainter.setBrush(Qt::NoBrush);
    }
    void Draw(const TDrawingPolyline3DData& d, const QTransform& m, COLORREF)
    {
        FPoints.clear();
        for (const auto& v : d.Vertices)
            FPoints.push_back(m.map(QPointF(v.X, v.Y)));
        Chain(d.Closed);
    }
    void Draw(const TDrawingHatchData& d, const QTransform& m, COLORREF color)
    {
        // Only solid fills are drawn; a pattern's lines are not.
        if (!SameStyleName(d.PatternName, "SOLID"))
            return;
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const auto& loop : d.Loops) {
            if (loop.Points.size() < 3)
                continue;
            QPolygonF ring;
            ring.reserve(qsizetype(loop.Points.size()) + 1);
            for (const auto& p : loop.Points)
                ring << m.map(QPointF(p.X, p.Y));
            ring << ring.front();
            path.addPolygon(ring);
        }
        ChargeFill(path.boundingRect());
        FPainter.fillPath(path, DrawingQColor(color));
    }
    void Draw(const TDrawingSolidData& d, const QTransform& m, COLORREF color)
    {
        // The corners of a solid go in a Z: the third and fourth change places.
        const QPointF q[4] = {m.map(QPointF(d.Corners[0].X, d.Corners[0].Y)),
                              m.map(QPointF(d.Corners[1].X, d.Corners[1].Y)),
                              m.map(QPointF(d.Corners[3].X, d.Corners[3].Y)),
                              m.map(QPointF(d.Corners[2].X, d.Corners[2].Y))};
        ChargeFill(QPolygonF(QList<QPointF>(std::begin(q), std::end(q))).boundingRect());
        FPainter.setBrush(DrawingQColor(color));
        FPainter.drawPolygon(q, 4);
        FPainter.setBrush(Qt::NoBrush);
    }
    void Draw(const TDrawingFaceData& d, const QTransform& m, COLORREF)
    {
        FPoints.clear();
        for (const auto& c : d.Corners)
            FPoints.push_back(m.map(QPointF(c.X, c.Y)));
        if ((d.InvisibleEdges & 15) == 0) {
            Chain(true);
            return;
        }
        // Hidden edges (a mesh's inner diagonals) are left out.
        for (int i = 0; i < 4; ++i)
            if ((d.InvisibleEdges & (1 << i)) == 0)
                FPainter.drawLine(FPoints[size_t(i)], FPoints[size_t((i + 1) % 4)]);
    }
    void Draw(const TDrawingArcData& d, const QTransform& m, COLORREF)
    {
        // Angles of any size come from files: a sweep of more than a turn
        // draws that turn, and no loop of additions hangs on a huge one.
        double sweep = std::fmod(d.EndAngle - d.StartAngle, 2 * std::numbers::pi);
        if (!std::isfinite(sweep))
            return;
        if (sweep <= 0)
            sweep += 2 * std::numbers::pi;
        const TDrawingOcs ocs(d.Extrusion);
        Curve({d.Center.X, d.Center.Y}, PlanAxis(ocs.XAxis(), d.Radius),
              PlanAxis(ocs.YAxis(), d.Radius), d.StartAngle, sweep, m, false);
    }
    void Draw(const TDrawingCircleData& d, const QTransform& m, COLORREF)
    {
        const TDrawingOcs ocs(d.Extrusion);
        Curve({d.Center.X, d.Center.Y}, PlanAxis(ocs.XAxis(), d.Radius),
              PlanAxis(ocs.YAxis(), d.Radius), 0, 2 * std::numbers::pi, m, true);
    }
    void Draw(const TDrawingEllipseData& d, const QTransform& m, COLORREF)
    {
        Curve({d.Center.X, d.Center.Y}, PlanAxis(d.MajorAxis, 1),
              PlanAxis(TDrawingOcs(d.Extrusion).Across(d.MajorAxis), d.Ratio), 0,
              2 * std::numbers::pi, m, true);
    }
    void Curve(QPointF c, QPointF a, QPointF b, double t0, double sweep, const QTransform& m,
               bool closed)
    {
        const double radius = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
        DrawingEllipsePoints(FPoints, c, a, b, t0, sweep,
                             DrawingCurvePieces(radius * Scale(m), sweep));
        for (QPointF& p : FPoints)
            p = m.map(p);
        if (closed)
            FPoints.pop_back();
        Chain(closed);
    }

    QFont Font(const std::string& styleName, double pixels)
    {
        QFont font;
        for (const auto& style : FDatabase.TextStyles())
            if (SameStyleName(style.Name, styleName)) {
                font.setFamily(QString::fromStdString(style.FontName));
                font.setBold(style.Bold);
                font.setItalic(style.Italic);
                break;
            }
        font.setPixelSize(std::max(1, int(std::lround(pixels * kEmPerCapHeight))));
        return font;
    }

    /// Lines of text with their first baseline's left end at `anchor`
    /// (drawing coordinates), along `rotation`; each line moved left by
    /// `align` (0, 0.5, 1) of its width; baselines `spacing` apart; the
    /// characters widened, slanted and mirrored as `form` says.
    void Lines(const std::vector<QString>& lines, QPointF anchor, double rotation, double height,
               const std::string& style, double align, double firstBaseline, const QTransform& m,
               const TTextForm& form = {})
    {
        const double pixels = height * Scale(m);
        if (pixels < 1 || pixels > kMaxTextPixels || lines.empty())
            return;
        const QPointF origin = m.map(anchor);
        const QPointF tip = m.map(anchor + QPointF(std::cos(rotation), std::sin(rotation)));
        const double angle = std::atan2(tip.y() - origin.y(), tip.x() - origin.x());
        ChargeText(lines, pixels);
        const QFont font = Font(style, pixels);
        const QFontMetricsF metrics(font);
        FPainter.save();
        FPainter.setFont(font);
        FPainter.translate(origin);
        FPainter.rotate(angle * 180 / std::numbers::pi);
        // Device Y runs down: a slant to the right moves the tops right.
        FPainter.scale(form.Width * (form.Backward ? -1 : 1), form.UpsideDown ? -1 : 1);
        FPainter.shear(-std::tan(form.Oblique), 0);
        double y = firstBaseline * pixels;
        for (const QString& line : lines) {
            // Measuring shapes the text as drawing it does: only when aligned.
            const double width = align == 0 ? 0 : metrics.horizontalAdvance(line);
            FPainter.drawText(QPointF(-width * align, y), line);
            y += kMTextLineSpacing * pixels;
        }
        FPainter.restore();
    }

    void Draw(const TDrawingTextData& d, const QTransform& m, COLORREF)
    {
        const int h = d.HorizontalAlignment;
        const bool aligned = h == 1 || h == 2 || h == 4 || d.VerticalAlignment != 0;
        const TDrawingPoint& at = aligned ? d.AlignmentPoint : d.Position;
        const double align = h == 1 || h == 4 ? 0.5 : h == 2 ? 1 : 0;
        // The baseline below the anchor, in text heights (device Y runs down).
        const double baseline = h == 4                     ? 0.5
                                : d.VerticalAlignment == 3 ? 1
                                : d.VerticalAlignment == 2 ? 0.5
                                : d.VerticalAlignment == 1 ? -0.25
                                                           : 0;
        // A line break (^J) in a one-line text starts another line below.
        std::vector<QString> lines;
        for (const QString& line :
             QString::fromStdString(d.Text).split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            lines.push_back(line);
        // The form is the text's own, its slant and width kept within what
        // a font can be drawn with.
        const double oblique = std::clamp(d.Oblique, -kMaxOblique, kMaxOblique);
        const double width =
            std::isfinite(d.WidthFactor) && d.WidthFactor > 0 ? std::min(d.WidthFactor, 100.0) : 1;
        Lines(lines, {at.X, at.Y}, TDrawingOcs(d.Extrusion).PlanAngle(d.Rotation), d.Height,
              d.StyleName, align, baseline, m, {width, oblique, d.Backward, d.UpsideDown});
    }
    void Draw(const TDrawingMTextData& d, const QTransform& m, COLORREF)
    {
        std::vector<QString> lines;
        for (const QString& line :
             QString::fromStdString(MTextPlainText(d.Text)).split(QLatin1Char('\n')))
            lines.push_back(line);
        const int a = std::clamp(d.AttachmentPoint, 1, 9) - 1;
        const double align = (a % 3) * 0.5;
        const double total = 1 + kMTextLineSpacing * double(lines.size() - 1);
        const double first = a / 3 == 0 ? 1 : a / 3 == 1 ? 1 - total / 2 : 1 - total;
        Lines(lines, {d.Position.X, d.Position.Y}, TDrawingOcs(d.Extrusion).PlanAngle(d.Rotation),
              d.Height, d.StyleName, align, first, m, StyleForm(d.StyleName));
    }

    /// The width and slant of the characters of text style `name` (a
    /// multi-line text has none of its own).
    TTextForm StyleForm(const std::string& name) const
    {
        for (const auto& style : FDatabase.TextStyles())
            if (SameStyleName(style.Name, name)) {
                const double width = std::isfinite(style.WidthFactor) && style.WidthFactor > 0
                                         ? std::min(style.WidthFactor, 100.0)
                                         : 1;
                const double oblique = std::isfinite(style.Oblique) ? style.Oblique : 0;
                return {width,
                        std::clamp(oblique * std::numbers::pi / 180, -kMaxOblique, kMaxOblique)};
            }
        return {};
    }
    void Draw(const TDrawingInsertData&, const QTransform&, COLORREF) {}
    /// Kinds not drawn here: kept for a save only.
    void Draw(const TDrawingForeignData&, const QTransform&, COLORREF) {}
    void Draw(const TDrawingRasterData& d, const QTransform& m, COLORREF)
    {
        // The picture itself is not loaded: its frame shows where it lies.
        const QTransform local =
            QTransform().translate(d.Origin.X, d.Origin.Y).rotateRadians(d.Rotation);
        const double w = d.ImageWidth * d.ScaleFactor;
        const double h = d.ImageHeight * d.ScaleFactor;
        FPoints = {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
        for (QPointF& p : FPoints)
            p = m.map(local.map(p));
        Chain(true);
    }

    QPainter& FPainter;
    bool FDark;
    const QRectF FView;
    bool FHasPen = false;
    COLORREF FColor = 0;
    QList<qreal> FDashes;
    bool FHasLineType = false;
    std::string FLineTypeName;
    const TDrawingLineType* FLineType = nullptr;
    std::vector<QPointF> FPoints;
};

/// Grows a box by what it walks.
class TDrawingExtentWalker : public TDrawingWalker {
public:
    explicit TDrawingExtentWalker(const TDrawingDatabase& database) : TDrawingWalker(database)
    {
        FSkipHidden = false;
    }
    bool Result(TModelRect& r) const
    {
        if (!FAny)
            return false;
        r = {FMinX, FMaxY, FMaxX, FMinY};
        return true;
    }

protected:
    void Entity(const TDrawingEntity& e, const QTransform& m, COLORREF) override
    {
        std::visit([&](const auto& d) { Add(d, m); }, e.Geometry());
    }

private:
    void Point(const QTransform& m, double x, double y)
    {
        const QPointF p = m.map(QPointF(x, y));
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        if (!FAny) {
            FMinX = FMaxX = p.x();
            FMinY = FMaxY = p.y();
            FAny = true;
            return;
        }
        FMinX = std::min(FMinX, p.x());
        FMaxX = std::max(FMaxX, p.x());
        FMinY = std::min(FMinY, p.y());
        FMaxY = std::max(FMaxY, p.y());
    }
    void Ellipse(const QTransform& m, QPointF c, QPointF a, QPointF b, double t0, double sweep)
    {
        DrawingEllipsePoints(FPoints, c, a, b, t0, sweep, 64);
        for (const QPointF& p : FPoints)
            Point(m, p.x(), p.y());
    }
    void Add(const TDrawingPointData& d, const QTransform& m)
    {
        Point(m, d.Position.X, d.Position.Y);
    }
    void Add(const TDrawingLineData& d, const QTransform& m)
    {
        Point(m, d.Start.X, d.Start.Y);
        Point(m, d.End.X, d.End.Y);
    }
    void Add(const TDrawingLwPolylineData& d, const QTransform& m)
    {
        for (const auto& v : d.Vertices)
            Point(m, v.X, v.Y);
    }
    void Add(const TDrawingPolyline3DData& d, const QTransform& m)
    {
        for (const auto& v : d.Vertices)
            Point(m, v.X, v.Y);
    }
    void Add(const TDrawingHatchData& d, const QTransform& m)
    {
        for (const auto& loop : d.Loops)
            for (const auto& p : loop.Points)
                Point(m, p.X, p.Y);
    }
    void Add(const TDrawingTextData& d, const QTransform& m)
    {
        const double rotation = TDrawingOcs(d.Extrusion).PlanAngle(d.Rotation);
        Point(m, d.Position.X, d.Position.Y);
        Point(m, d.Position.X - d.Height * std::sin(rotation),
              d.Position.Y + d.Height * std::cos(rotation));
    }
    void Add(const TDrawingMTextData& d, const QTransform& m)
    {
        Point(m, d.Position.X, d.Position.Y);
    }
    void Add(const TDrawingInsertData&, const QTransform&) {}
    void Add(const TDrawingSolidData& d, const QTransform& m)
    {
        for (const auto& c : d.Corners)
            Point(m, c.X, c.Y);
    }
    void Add(const TDrawingFaceData& d, const QTransform& m)
    {
        for (const auto& c : d.Corners)
            Point(m, c.X, c.Y);
    }
    void Add(const TDrawingArcData& d, const QTransform& m)
    {
        // Angles of any size come from files: a sweep of more than a turn
        // draws that turn, and no loop of additions hangs on a huge one.
        double sweep = std::fmod(d.EndAngle - d.StartAngle, 2 * std::numbers::pi);
        if (!std::isfinite(sweep))
            return;
        if (sweep <= 0)
            sweep += 2 * std::numbers::pi;
        const TDrawingOcs ocs(d.Extrusion);
        Ellipse(m, {d.Center.X, d.Center.Y}, PlanAxis(ocs.XAxis(), d.Radius),
                PlanAxis(ocs.YAxis(), d.Radius), d.StartAngle, sweep);
    }
    void Add(const TDrawingCircleData& d, const QTransform& m)
    {
        const TDrawingOcs ocs(d.Extrusion);
        Ellipse(m, {d.Center.X, d.Center.Y}, PlanAxis(ocs.XAxis(), d.Radius),
                PlanAxis(ocs.YAxis(), d.Radius), 0, 2 * std::numbers::pi);
    }
    void Add(const TDrawingEllipseData& d, const QTransform& m)
    {
        Ellipse(m, {d.Center.X, d.Center.Y}, PlanAxis(d.MajorAxis, 1),
                PlanAxis(TDrawingOcs(d.Extrusion).Across(d.MajorAxis), d.Ratio), 0,
                2 * std::numbers::pi);
    }
    /// The whole picture: its four corners.
    void Add(const TDrawingRasterData& d, const QTransform& m)
    {
        const double c = std::cos(d.Rotation);
        const double s = std::sin(d.Rotation);
        const double w = d.ImageWidth * d.ScaleFactor;
        const double h = d.ImageHeight * d.ScaleFactor;
        const TDrawingPoint& o = d.Origin;
        Point(m, o.X, o.Y);
        Point(m, o.X + w * c, o.Y + w * s);
        Point(m, o.X - h * s, o.Y + h * c);
        Point(m, o.X + w * c - h * s, o.Y + w * s + h * c);
    }
    void Add(const TDrawingForeignData&, const QTransform&) {}

    /// The points of the last curve, kept to spare an allocation per curve.
    std::vector<QPointF> FPoints;
    bool FAny = false;
    double FMinX = 0;
    double FMaxX = 0;
    double FMinY = 0;
    double FMaxY = 0;
};

/// Visits what a draw visits and nothing more: whether a draw would be cut
/// short, at a fraction of its cost.
class TDrawingVisitCounter : public TDrawingWalker {
public:
    using TDrawingWalker::TDrawingWalker;

protected:
    void Entity(const TDrawingEntity&, const QTransform&, COLORREF) override {}
};

} // namespace

bool TDrawingRenderer::DrawsWhole(const TDrawingDatabase& database)
{
    TDrawingVisitCounter walker(database);
    walker.Walk(database.ModelSpace(), QTransform(), nullptr, 0, 0);
    return !walker.CutShort();
}

bool TDrawingRenderer::Draw(QPainter& painter, const TDrawingPlacement& placement) const
{
    const TRect& r = placement.Destination;
    const TModelRect& w = placement.Window;
    if (r.Right == r.Left || r.Bottom == r.Top || !(w.Xmax > w.Xmin) || !(w.Ymax > w.Ymin))
        return true;
    const bool background = placement.Background != kNoDrawingBackground;
    if (background)
        painter.fillRect(
            QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                  QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1)),
            DrawingQColor(placement.Background));
    const COLORREF bg = placement.Background;
    const bool dark =
        background && GetRValue(bg) * 299 + GetGValue(bg) * 587 + GetBValue(bg) * 114 < 128000;
    // Drawing coordinates to the window, the window to the device (Y turned over).
    const auto& a = placement.Affine.A;
    const QTransform affine(a[0], a[1], a[2], a[3], a[4], a[5]);
    const double sx = (r.Right - r.Left) / (w.Xmax - w.Xmin);
    const double sy = (r.Bottom - r.Top) / (w.Ymax - w.Ymin);
    const QTransform window(sx, 0, 0, -sy, r.Left - w.Xmin * sx, r.Top + w.Ymax * sy);
    painter.save();
    const QRectF view(QPointF(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                      QPointF(std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)));
    TDrawingPainterWalker walker(FDatabase, painter, dark, view);
    walker.Walk(FDatabase.ModelSpace(), affine * window, nullptr, 0, 0);
    painter.restore();
    return !walker.CutShort();
}

bool TDrawingRenderer::Extent(const TDrawingDatabase& database, TModelRect& extent)
{
    TDrawingExtentWalker walker(database);
    walker.Walk(database.ModelSpace(), QTransform(), nullptr, 0, 0);
    return walker.Result(extent);
}

} // namespace ovl
