// A large, realistic database document for benchmarks: evidence images, 2,000 register
// rows, 2,000 audit entries and 90 document working copies (about 5 MB of JSON).
import { randomBytes } from 'node:crypto';

export function largeDocument({ images = 18, imageBytes = 110_000 } = {}) {
  const assessments = {};
  const statuses = ['Offen', 'In Arbeit', 'Erfüllt', 'Teilweise', 'Nicht erfüllt', 'N.A.'];
  for (let i = 0; i < 161; i += 1) {
    assessments[`IR2024-2690-${Math.floor(i / 13) + 1}.${(i % 13) + 1}`] = {
      status: statuses[i % 6],
      kommentar: `Assessment note ${i}: controls reviewed with the process owner; follow-up in the next committee.`,
      evidenz: `Evidence reference DOC-${String(i).padStart(3, '0')} and ticket CHG-2026-${String(1000 + i)}`,
      evAttach:
        i < images
          ? [
              {
                name: `screenshot-${i}.jpg`,
                type: 'image/jpeg',
                data: 'data:image/jpeg;base64,' + randomBytes(imageBytes).toString('base64'),
              },
            ]
          : [],
      evLinks: [{ url: `https://intranet.example/isms/${i}`, label: `Record ${i}` }],
    };
  }
  const register = {};
  for (let r = 1; r <= 32; r += 1) {
    const rows = [];
    const count = r <= 16 ? 63 : 62;
    for (let i = 0; i < count; i += 1) {
      rows.push(Array.from({ length: 11 }, (_, c) => `R${r}-${i}-${c} value of column ${c} for row ${i}`));
    }
    register['reg_' + r] = rows;
  }
  const auditLog = [];
  for (let i = 0; i < 2000; i += 1) {
    auditLog.push({
      ts: new Date(Date.UTC(2026, 0, 1, 0, i)).toISOString(),
      user: 'Jana Albers',
      area: i % 2 ? 'Stammdaten' : 'Anforderung IR2024-2690-3.2.' + (i % 7),
      action: i % 2 ? 'Feld geändert' : 'Status geändert',
      detail: `„Offen“ → „Erfüllt“ (${i})`,
    });
  }
  const docs = {};
  const para =
    '<p>' + 'The organisation shall keep the records of this procedure for three years. '.repeat(20) + '</p>';
  for (let i = 0; i < 90; i += 1) {
    docs[`template-${i}.md`] = { html: `<h1>Document ${i}</h1>` + para.repeat(8), updated: '2026-06-01T10:00:00.000Z' };
  }
  return {
    assessments,
    register,
    docs,
    docMeta: {},
    customDocs: [],
    bia: {},
    riskControls: {},
    riskNis2: {},
    lieferanten: [],
    lieferantenAssessments: {},
    auditLog,
    settings: { group: 'vds', search: '', kunde: { organisation: 'Auenfeld Data Services GmbH' } },
  };
}
