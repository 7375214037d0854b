/*
 * Keeps a report's layout and its registry of pipelines. Groups get generated names when unnamed.
 * Elements are gathered from the bands in print order for lookup and recolouring. Pipelines are
 * looked up by case-insensitive name, and templates are saved and loaded as XML through toXml and
 * fromXml.
 */
#include "platform/report/Report.h"

#include <QFile>
#include <QFileInfo>

namespace report {

Group& Report::addGroup(QString pipeline, QString field, QString groupName)
{
    Group g;
    g.pipeline = std::move(pipeline);
    g.field = std::move(field);
    // Unnamed groups are numbered by the count so far, so the third group added gets "Group3"; a
    // given name is not checked against generated ones.
    g.name = groupName.isEmpty() ? QStringLiteral("Group%1").arg(groups.size() + 1) : std::move(groupName);
    groups.push_back(std::move(g));
    // The reference points into the vector, so a later addGroup may reallocate and invalidate it.
    return groups.back();
}

void Report::clearLayout()
{
    name.clear();
    page = PageSetup();
    // The registered pipelines and the print date are kept.
    title = pageHeader = detail = pageFooter = summary = Band();
    groups.clear();
    mainPipeline.clear();
}

QList<Element*> Report::elements() const
{
    QList<Element*> out;
    auto addBand = [&](const Band& b) {
        for (const auto& e : b.elements) out << e.get();
    };
    addBand(title);
    addBand(pageHeader);
    // Group headers come outermost first and footers innermost first, so the list follows the
    // nesting; the summary comes before the page footer.
    for (const Group& g : groups) addBand(g.header);
    addBand(detail);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) addBand(it->footer);
    addBand(summary);
    addBand(pageFooter);
    return out;
}

QList<Element*> Report::elements(ElementKind kind) const
{
    QList<Element*> out;
    for (Element* e : elements())
        if (e->kind() == kind) out << e;
    return out;
}

Element* Report::findElement(const QString& elementName) const
{
    for (Element* e : elements())
        if (e->name == elementName) return e;
    return nullptr;
}

void Report::recolour(const QColor& color)
{
    for (Label* e : elementsOf<Label>()) e->font.color = color;
    for (DBText* e : elementsOf<DBText>()) e->font.color = color;
    for (DBMemo* e : elementsOf<DBMemo>()) e->font.color = color;
    for (Line* e : elementsOf<Line>()) e->penColor = color;
}

void Report::addPipeline(Pipeline* p)
{
    // Drops any pipeline of the same name, ignoring case, so names stay unique; the pointer is
    // stored, not owned.
    removePipeline(p->name());
    pipelines_ << p;
}

void Report::removePipeline(const QString& pipelineName)
{
    pipelines_.removeIf([&](Pipeline* p) { return p->name().compare(pipelineName, Qt::CaseInsensitive) == 0; });
}

Pipeline* Report::pipeline(const QString& pipelineName) const
{
    for (Pipeline* p : pipelines_)
        if (p->name().compare(pipelineName, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
}

void Report::saveTemplate(const QString& path) const
{
    QFile f(path);
    // Truncate replaces an earlier template; the XML is built only once the file is open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ETemplateError(QStringLiteral("Não foi possível gravar o modelo de relatório \"%1\": %2").arg(path, f.errorString()));
    const QByteArray xml = toXml();
    // A short write or a failed flush is reported with the device's error text.
    if (f.write(xml) != xml.size() || !f.flush())
        throw ETemplateError(QStringLiteral("Não foi possível gravar o modelo de relatório \"%1\": %2").arg(path, f.errorString()));
}

void Report::loadTemplate(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ETemplateError(QStringLiteral("Não foi possível abrir o modelo de relatório \"%1\": %2").arg(path, f.errorString()));
    // A file that cannot be opened throws before fromXml runs, so the layout stays as it was.
    fromXml(f.readAll());
}

bool templateExists(const QString& path)
{
    // A folder or a missing path gives false.
    return QFileInfo(path).isFile();
}

} // namespace report
