// Module boundaries of the page: the core knows no feature; features meet the core and
// each other only through index.ts; data files are read only by the loaders.
const F =
  '(requirements|registers|documents|risk|suppliers|bia|planning|reports|training|emergency|assistant|masterdata)';
module.exports = {
  forbidden: [
    { name: 'core-below-features', severity: 'error', from: { path: '^core/' }, to: { path: `^${F}/` } },
    {
      name: 'features-via-index',
      severity: 'error',
      from: { path: `^${F}/` },
      to: { path: `^${F}/`, pathNot: ['^$1/', `^${F}/index\\.ts$`] },
    },
    {
      name: 'data-via-loaders',
      severity: 'error',
      from: { pathNot: '(^core/texte|/katalog|^tools/)' },
      to: { path: '^data/' },
    },
    { name: 'no-cycles', severity: 'error', from: {}, to: { circular: true } },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '(node_modules|\\.test\\.ts$)' },
    tsConfig: { fileName: 'tsconfig.json' },
    tsPreCompilationDeps: true,
  },
};
