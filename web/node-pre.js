// The Node program: the machine's environment (HOME, XDG_DATA_HOME, PELK_*) as the native
// program sees it, and ICU's data from the web build's trimmed copy beside the program.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
  ENV['ICU_DATA'] = require('path').join(__dirname, 'icu');
});
