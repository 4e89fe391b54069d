#include "projections/ReferenceEllipsoids.h"

#include <algorithm>
#include <cmath>

namespace ovl {

const std::array<TReferenceEllipsoid, ReferenceEllipsoidCount>& ReferenceEllipsoids()
{
    // The axes are what documents were saved with: a stored projection is
    // named by the entry its axes match, so every entry keeps axes of its own.
    // The published Airy axes are those of "Эйри (№1)" (EPSG 7001) and
    // "Модиф. Эйри 1849" (EPSG 7002 to 1e-3 m); the other Airy entries and
    // "П390" are the variants their names stand for in those documents.
    static const std::array<TReferenceEllipsoid, ReferenceEllipsoidCount> table{{
        {6378245.0, 6356863.0188, "Задаваемый эллипсоид", ""},
        {6371000.0, 6371000.0, "Сфера 1940", ""},
        {6370997.0, 6370997.0, "Номинал. сфера Земли", ""},
        {6378245.0, 6356863.0188, "Красовского (1940)",
         "Россия, СНГ, Восточная Европа, Антарктида"},
        {6378165.0, 6356783.287, "WGS 60", ""},
        {6378145.0, 6356759.769356, "WGS 66", ""},
        {6378135.0, 6356750.519915, "WGS 72", ""},
        {6378160.0, 6356774.516, "GRS 1967", ""},
        {6378137.0, 6356752.31414, "GRS 1980", "Аляска, Ц. Америка, Мексика, США, Канада"},
        {6378137.0, 6356752.314245, "WGS 84", ""},
        {6378136.0, 6356751.3016, "SGS 85", ""},
        {6378136.0, 6356751.0, "П390", "Россия"},
        {6378388.0, 6356911.94613, "Междунар. 1909 (Хейфорда)",
         "Европа, Азия, Ю. Америка, Антарктида"},
        {6378157.5, 6356772.2, "Новый междунар. 1967", ""},
        {6377276.3452, 6356075.4133, "Эвереста 1830", "Индия, Пакистан, Непал, Шри-Ланка"},
        {6377301.243, 6356100.2284, "Эвереста 1956", "Индия, Непал"},
        {6378160.0, 6356774.719, "Австрал-ий Эвереста 1956", "Австралия"},
        {6377295.664, 6356094.6679, "Эвереста 1969", ""},
        {6377298.556, 6356097.5503, "Эвереста (Сабах&Саравак)", ""},
        {6377304.063, 6356103.039, "Модиф. Эвереста", ""},
        {6378160.0, 6356774.7192, "Южно-Американский 1969", "Южная Америка"},
        {6377397.155, 6356078.96284, "Бесселя 1841", "Европа, Азия"},
        {6377483.865, 6356165.383, "Бесселя (Намибия)", "Намибия"},
        {6378249.145, 6356514.86955, "Кларка II (1880)",
         "Африка, Барбадос, Израль, Йордан, Иран, Ямайка"},
        {6378206.4, 6356583.8, "Кларка I (1866)", "С. и Ц. Америка"},
        {6377491.0, 6356185.0, "Эйри 1830", "Великобритания, Ирландия"},
        {6377563.396, 6356256.909, "Эйри (№1)", "Великобритания"},
        {6377340.199, 6356034.0, "Модиф. Эйри (№2)", "Ирландия"},
        {6377340.189, 6356034.4479, "Модиф. Эйри 1849", "Ирландия"},
        {6377341.89, 6356036.143, "Модиф. Эйри", "Ирландия"},
        {6376896.0, 6355834.8467, "Волбека", ""},
        {6378270.0, 6356794.343479, "Хока", ""},
        {6378166.0, 6356784.283666, "Меркьюри 1960", ""},
        {6378166.0, 6356784.2836, "Фишера 1960", ""},
        {6378155.0, 6356773.3205, "Модиф. Фишера 1960 (Юж.-Аз.)", "Южная Азия"},
        {6378150.0, 6356768.3372, "Фишера 1968", ""},
        {6378150.0, 6356768.337303, "Модиф. Меркьюри 1960", ""},
        {6378200.0, 6356818.169628, "Гелмерта", ""},
    }};
    return table;
}

const std::array<TReferenceSphere, ReferenceSphereCount>& ReferenceSpheres()
{
    static const std::array<TReferenceSphere, ReferenceSphereCount> table{{
        {6378245.0, "Задаваемая сфера"},
        {6371000.0, "Сфера 1940"},
        {6370997.0, "Номинал. сфера Земли"},
    }};
    return table;
}

namespace {

/// Equal within the relative tolerance that tells the table's values apart
/// (the closest differ by about 1e-11 relative).
bool SameAxis(double x, double y)
{
    const double tolerance = std::max(std::fabs(x), std::fabs(y)) * 1e-12;
    return std::fabs(x - y) <= tolerance;
}

} // namespace

int FindReferenceEllipsoid(double a, double b)
{
    const auto& table = ReferenceEllipsoids();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (SameAxis(table[i].a, a) && SameAxis(table[i].b, b))
            return static_cast<int>(i);
    return -1;
}

int FindReferenceSphere(double r)
{
    const auto& table = ReferenceSpheres();
    for (std::size_t i = 1; i < table.size(); ++i)
        if (SameAxis(table[i].R, r))
            return static_cast<int>(i);
    return 0;
}

} // namespace ovl
